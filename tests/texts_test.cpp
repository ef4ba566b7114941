// The tool's copies of the window's captions agree with the stored form.
#include <gtest/gtest.h>

#include <fstream>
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
    const std::string form = content.str();
    const auto widget = form.find("name=\"" + control + "\"");
    const auto property = form.find("<property name=\"text\">", widget);
    const std::string open = "<string>";
    const auto begin = form.find(open, property);
    const auto end = form.find("</string>", begin);
    if (widget == std::string::npos || end == std::string::npos) return "(" + control + " not found)";
    return form.substr(begin + open.size(), end - begin - open.size());
}

TEST(SharedTexts, ResultCaptionsAreTheFormsOwn) {
    EXPECT_EQ(FormText("Label3"), texts::kInscribedCaption);
    EXPECT_EQ(FormText("Label9"), texts::kCircumscribedCaption);
}

}  // namespace
}  // namespace qx
