// The tool's copies of the window's captions agree with the stored form.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "request/texts.h"

namespace qx {
namespace {

// The text property of a control in the form file, as Qt Designer writes it.
std::string FormText(const std::string& control) {
    std::ifstream file(QX_FORM_FILE);
    std::stringstream content;
    content << file.rdbuf();
    const std::regex property("name=\"" + control + "\"[\\s\\S]*?<property name=\"text\">\\s*<string>([^<]*)</string>");
    std::smatch match;
    const std::string text = content.str();
    if (!std::regex_search(text, match, property)) return "(" + control + " not found)";
    return match[1];
}

TEST(SharedTexts, ResultCaptionsAreTheFormsOwn) {
    EXPECT_EQ(FormText("Label3"), texts::kInscribedCaption);
    EXPECT_EQ(FormText("Label9"), texts::kCircumscribedCaption);
}

}  // namespace
}  // namespace qx
