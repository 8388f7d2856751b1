// The HTML of the browser sign-in: one form to sign in or create an account.
#pragma once
#include <string>

namespace potion::service {

std::string HtmlEscape(const std::string& text);
// `name` refills the name field after a failed attempt; `message` is shown above the form.
std::string SignInPage(const std::string& requestId, const std::string& csrf, const std::string& name,
                       const std::string& message);
std::string SignInErrorPage(const std::string& message);

}  // namespace potion::service
