// quadrivex-calc EXPONENT A B N: the window's compute request for scripts.
// Prints the two result lines as the window labels them, or the error box's
// text on standard error.

#include <cstdio>
#include <iostream>

#include "classlib/system_locale.h"
#include "core/numeric_state.h"
#include "errors/errors.h"
#include "request/compute_request.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "Uso: quadrivex-calc ESPONENTE A B N\n";
        return 2;
    }
    qx::classlib::ReadSystemDecimalSeparator();
    qx::NumericState state;
    try {
        const qx::ResultTexts results = qx::ComputeRequest(state, {argv[1], argv[2], argv[3], argv[4]});
        std::cout << "INTEGRALE1(Rettangoli inscritti)     = " << results.inscribed << '\n'
                  << "INTEGRALE2(Rettangoli circoscritti)= " << results.circumscribed << '\n';
    } catch (const qx::Exception& e) {
        std::cerr << e.Message() << ".\n";
        return 1;
    }
    return 0;
}
