#pragma once

// The one-line question: a small modal form with a caption, a prompt, an edit field holding a
// proposed answer, and the buttons OK and "Отмена".

#include <string>
#include <string_view>

namespace vedaris::ui {

class Form;

// Asks; on OK `value` becomes the typed text and the result is true. On Cancel (the button, Esc,
// the close box) `value` keeps the proposed text and the result is false.
bool InputQuery(Form* owner, std::wstring_view caption, std::wstring_view prompt,
                std::wstring& value);

// The answer, or `proposed` itself when the user cancelled.
std::wstring InputBox(Form* owner, std::wstring_view caption, std::wstring_view prompt,
                      std::wstring_view proposed);

}  // namespace vedaris::ui
