/*
 * Builds the explorer's two pictures through calc::PictureOf, both using OptionsFor's settings:
 * exact values, non-plain output and the chosen rules. RectanglesOf passes one row with the
 * requested digits. ErrorsOf passes all rows with window digits. Both give nullopt when the
 * request reports nothing.
 */
#include "explorer/pictures.h"

#include "tools/picture_request.h"

namespace qx::explorer {

calc::Options OptionsFor(RuleSet chosen, calc::Digits digits) {
    calc::Options options;
    options.exact = true;
    options.plain = false;
    options.rules = chosen;
    options.digits = digits;
    return options;
}

std::optional<plot::Picture> RectanglesOf(const calc::Row& row, RuleSet chosen, calc::Digits digits,
                                          const std::string& separator) {
    calc::PictureRequest request = calc::PictureOf(OptionsFor(chosen, digits), {row}, separator);
    if (request.nothing) return std::nullopt;
    return std::move(request.picture);
}

std::optional<plot::Picture> ErrorsOf(const std::vector<calc::Row>& rows, RuleSet chosen,
                                      const std::string& separator) {
    if (rows.size() < 2) return std::nullopt;
    calc::PictureRequest request = calc::PictureOf(OptionsFor(chosen, calc::Digits::Window), rows, separator);
    if (request.nothing) return std::nullopt;
    return std::move(request.picture);
}

}  // namespace qx::explorer
