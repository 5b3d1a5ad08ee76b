/*
 * Runs a login-gated document site on one httplib listener. A POST to /login or /odd/noaction
 * checks account, password and hidden token and, when all match, sets a session cookie. /docs/
 * paths return document() only to requests that carry that cookie. /iplogin sets the same cookie
 * without credentials. Routes are registered before start(), and logins_ is raised on server
 * threads while tests read it.
 */
#include "support/LoginSite.h"

namespace {

// Must equal the hidden token value in kAccountInputs and loginPage(), or no login succeeds.
const std::string kToken = "t-7f3a";
// Sent in Set-Cookie on login and searched for in the Cookie header by hasSession().
const std::string kSession = "session=s-41c9";

std::string toStd(const QByteArray& bytes) {
    return bytes.toStdString();
}

// The login form's inputs, the hidden token first.
const std::string kAccountInputs =
    "<input type=\"hidden\" name=\"token\" value=\"t-7f3a\">"
    "<input name=\"UserName\"><input type=\"password\" name=\"PassWord\">"
    "<input type=\"submit\" value=\"Sign in\">";

// "noaction" keeps the default form with no action attribute; the route's regex admits only the
// four kinds.
std::string oddPage(const std::string& kind) {
    if (kind == "outside") {
        return "<html><body>" + kAccountInputs + "</body></html>";
    }
    std::string form = "<form method=\"post\">";
    if (kind == "script") {
        form = "<form method=\"post\" action=\"javascript:signIn()\">";
    } else if (kind == "many") {
        form = "<form method=\"post\" action=\"/login\">";
        // Unnamed, so that the submission stays within what the server reads of a form.
        for (int i = 0; i < 10000; ++i) {
            form += "<input>";
        }
    }
    return "<html><body>" + form + kAccountInputs + "</form></body></html>";
}

}  // namespace

QByteArray LoginSite::document() {
    return QByteArrayLiteral("%PDF-1.4\n1 0 obj\n<< /Title (members only) >>\nendobj\n%%EOF\n");
}

QByteArray LoginSite::loginPage() {
    return QByteArrayLiteral(
        "<html><head><title>Sign in</title></head><body>"
        "<form method=\"post\" action=\"/login\">"
        "<input type=\"hidden\" name=\"token\" value=\"t-7f3a\">"
        "<input name=\"UserName\"><input type=\"password\" name=\"PassWord\">"
        "<input type=\"submit\" value=\"Sign in\"></form></body></html>");
}

LoginSite::LoginSite() {
    httplib::Server& server = http_.server();
    server.Get("/login", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(toStd(loginPage()), "text/html; charset=utf-8");
    });
    server.Post(
        R"(/login|/odd/noaction)", [this](const httplib::Request& req, httplib::Response& res) {
            // get_param_value gives an empty string for a missing field, so a partial submission
            // falls through to the login page.
            if (req.get_param_value("UserName") == kAccount &&
                req.get_param_value("PassWord") == kPassword &&
                req.get_param_value("token") == kToken) {
                // Atomic because handlers run on the server's threads while tests call logins().
                ++logins_;
                res.set_header("Set-Cookie", kSession + "; Path=/; HttpOnly");
                res.set_content("<html><head><title>Welcome</title></head><body>in</body></html>",
                                "text/html");
            } else {
                // A failed login gets the form again with status 200, not an error status.
                res.set_content(toStd(loginPage()), "text/html; charset=utf-8");
            }
        });
    server.Get("/ip", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><body><form action=\"/iplogin\"><input type=\"submit\" id=\"submitip\">"
            "</form></body></html>",
            "text/html");
    });
    // Sets the cookie on any GET, with no check of the request.
    server.Get("/iplogin", [this](const httplib::Request&, httplib::Response& res) {
        ++logins_;
        res.set_header("Set-Cookie", kSession + "; Path=/; HttpOnly");
        res.set_content("<html><body>in</body></html>", "text/html");
    });
    server.Get(R"(/docs/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        if (hasSession(req)) {
            res.set_content(toStd(document()), "application/pdf");
        } else {
            res.set_content(toStd(loginPage()), "text/html; charset=utf-8");
        }
    });
    http_.hang("/never");
    routeOddPages();
    http_.start();
}

void LoginSite::routeOddPages() {
    http_.server().Get(R"(/odd/(noaction|outside|script|many))",
                       [](const httplib::Request& req, httplib::Response& res) {
                           res.set_content(oddPage(req.matches[1]), "text/html");
                       });
}

bool LoginSite::hasSession(const httplib::Request& request) const {
    // A substring search, so the session counts wherever it appears among the request's cookies.
    return request.get_header_value("Cookie").find(kSession) != std::string::npos;
}
