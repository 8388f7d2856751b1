/*
 * Builds the sign-in pages as plain strings from a shared head and a body added per page. The form
 * posts the request id and the CSRF value back in hidden fields, and the pressed button tells the
 * server which action was chosen. Text from the caller passes through HtmlEscape before it enters
 * the markup.
 */
#include "service/signin_page.h"

namespace potion::service {
namespace {

// Ends inside an open main element, so a page that starts with it has to close main, body and html
// itself.
const char* kHead = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Potion Shop - sign in</title>
<style>
body{font-family:sans-serif;background:#2b1d3a;color:#f4ecff;display:flex;justify-content:center;margin:0;padding:2em 1em}
main{background:#43305a;border-radius:12px;padding:1.5em;max-width:22em;width:100%}
h1{font-size:1.4em;margin-top:0}
label{display:block;margin:.8em 0 .2em}
input[type=text],input[type=password]{width:100%;box-sizing:border-box;padding:.6em;border-radius:6px;border:0;font-size:1em}
.buttons{display:flex;gap:.5em;flex-wrap:wrap;margin-top:1.2em}
button{flex:1;padding:.7em;border:0;border-radius:6px;font-size:1em;cursor:pointer;background:#8fd16a;color:#1d1428}
button.second{background:#d9c7f2}
button.cancel{background:transparent;color:#d9c7f2;text-decoration:underline;flex-basis:100%}
.message{background:#6b2b3a;padding:.6em;border-radius:6px}
</style></head><body><main>
)";

}  // namespace

// Works on one character at a time and never rescans its output, so the ampersand of a replacement
// is not escaped again: a<b grows from three characters to six. Both quote marks are covered
// because values also land inside quoted attributes.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string SignInPage(const std::string& requestId, const std::string& csrf, const std::string& name,
                       const std::string& message) {
  std::string html = kHead;
  html += "<h1>Potion Shop</h1>\n<p>Sign in to keep your shop in the cloud, or create an account.</p>\n";
  if (!message.empty()) html += "<p class=\"message\" id=\"message\">" + HtmlEscape(message) + "</p>\n";
  html += "<form method=\"post\" action=\"/oauth/authorize\">\n";
  html += "<input type=\"hidden\" name=\"request\" value=\"" + HtmlEscape(requestId) + "\">\n";
  html += "<input type=\"hidden\" name=\"csrf\" value=\"" + HtmlEscape(csrf) + "\">\n";
  html += "<label for=\"name\">Name</label><input type=\"text\" id=\"name\" name=\"name\" autocomplete=\"username\""
          " maxlength=\"32\" value=\"" + HtmlEscape(name) + "\">\n";
  html += "<label for=\"password\">Password</label><input type=\"password\" id=\"password\" name=\"password\""
          " autocomplete=\"current-password\" maxlength=\"128\">\n";
  // Only the pressed button sends its action value. Enter in a text field acts as the first submit
  // button, so Sign in has to stay first.
  html += "<div class=\"buttons\"><button type=\"submit\" id=\"signin\" name=\"action\" value=\"signin\">Sign in</button>"
          "<button type=\"submit\" class=\"second\" id=\"create\" name=\"action\" value=\"create\">Create account"
          "</button><button type=\"submit\" class=\"cancel\" id=\"cancel\" name=\"action\" value=\"cancel\""
          " formnovalidate>Cancel</button></div>\n";
  html += "</form></main></body></html>\n";
  return html;
}

std::string SignInErrorPage(const std::string& message) {
  return std::string(kHead) + "<h1>Potion Shop</h1>\n<p class=\"message\" id=\"message\">" + HtmlEscape(message) +
         "</p>\n</main></body></html>\n";
}

}  // namespace potion::service
