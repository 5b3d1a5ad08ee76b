/*
 * Runs a web login in the download panel's browser and waits for the page each step loads. Before
 * each navigation or click it sets pageBusy_, and DocumentComplete clears the flag when a
 * top-level document arrives. WaitForPage and Pause poll the runtime in small steps so events keep
 * running. Both stop early once Ending reports that the window is closing or the program is
 * quitting. RunWebLogin guards itself with running_, because those waits let a second click or
 * timer re-enter it.
 */
#include "download/WebLogin.h"

#include <QUrl>
#include <cmath>

#include "download/WebLoginHost.h"
#include "platform/browser/Browser.h"
#include "platform/browser/HtmlDocument.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/runtime/Runtime.h"

namespace {

const QString kNoAddress = QStringLiteral("必须先设置登录网址！");
const QString kNoAccount = QStringLiteral("帐号登录,必须先设置登录帐号和登录密码！");

// Callers lowercase the name first, and only these exact names count, so "user_name" or "login"
// never match.
bool isAccountField(const QString& name) {
    return name == u"userid" || name == u"user" || name == u"username" || name == u"useruid";
}

bool isPasswordField(const QString& name) {
    return name == u"pass" || name == u"password" || name == u"passwd";
}

}  // namespace

WebLogin::WebLogin(Runtime& runtime, Dialogs& dialogs, Browser* browser, WebLoginHost& host)
    : runtime_(runtime), dialogs_(dialogs), browser_(browser), host_(host) {}

bool WebLogin::Ending() const {
    return host_.closing() || runtime_.quitRequested();
}

void WebLogin::DocumentComplete(bool topLevel) {
    if (topLevel) {
        pageBusy_ = false;
    }
}

// Flooring the start can shorten the wait: a start of 12.7 becomes 12, and with a limit of 10 the
// loop runs only while now is at most 22, about 9.3 seconds.
void WebLogin::WaitForPage(int limitSeconds) {
    const double start = std::floor(runtime_.now());
    // A null browser returns at once. Otherwise the wait ends when the browser is idle and the
    // login's own page has completed, when the program is ending, or when the limit passes.
    while (browser_ && (browser_->busy() || pageBusy_) && !Ending() &&
           runtime_.now() - start <= limitSeconds) {
        runtime_.waitStep();
    }
}

void WebLogin::Pause(int seconds) {
    const double start = runtime_.now();
    // Unlike WaitForPage, this counts from the exact start and stops strictly before the limit.
    while (!Ending() && runtime_.now() - start < seconds) {
        runtime_.waitStep();
    }
}

void WebLogin::OpenLoginPage() {
    const QString address = host_.loginSettings().address.trimmed();
    if (address.isEmpty() || !browser_) {
        return;
    }
    // Browse stays disabled during the wait so the user cannot start a second navigation on top of
    // this one.
    host_.setBrowseEnabled(false);
    // The flag is raised before navigating, so a completion reported during navigate clears it
    // instead of being overwritten afterwards.
    pageBusy_ = true;
    // Typed by the user: "www.site.com/login" is the web address it names.
    browser_->navigate(QUrl::fromUserInput(address).toString(QUrl::FullyEncoded));
    WaitForPage(kPageSeconds);
    host_.setBrowseEnabled(true);
}

bool WebLogin::CheckLoginSettings(bool interactive) {
    const WebLoginHost::LoginSettings settings = host_.loginSettings();
    QString missing;
    if (settings.address.trimmed().isEmpty()) {
        missing = kNoAddress;
    } else if (settings.byAccount &&
               (settings.account.trimmed().isEmpty() || settings.password.trimmed().isEmpty())) {
        missing = kNoAccount;
    }
    if (missing.isEmpty()) {
        return true;
    }
    if (interactive) {
        dialogs_.error(missing);
    }
    host_.clearAutoLogin();
    return false;
}

void WebLogin::RunWebLogin(bool interactive) {
    // Settings are checked before the re-entry test, so a call made while a login runs still
    // reports missing settings and unticks automatic login.
    if (!CheckLoginSettings(interactive) || running_) {
        return;
    }
    running_ = true;
    host_.setTestLoginEnabled(false);
    OpenLoginPage();
    // The settings are read again because events ran while the page loaded and the fields may have
    // changed.
    const WebLoginHost::LoginSettings settings = host_.loginSettings();
    if (!Ending() && browser_ && browser_->document()) {
        if (settings.byAccount) {
            FillAccountForm(settings.account.trimmed(), settings.password.trimmed());
        } else {
            ClickAddressLogin();
        }
    }
    // The pause runs even when nothing was submitted, and Test login stays disabled until it ends.
    Pause(kPauseSeconds);
    host_.setTestLoginEnabled(true);
    running_ = false;
}

void WebLogin::FillAccountForm(const QString& account, const QString& password) {
    const std::shared_ptr<const HtmlDocument> document = browser_->document();
    int filled = 0;
    // Matches are counted across inputs in document order, not as distinct fields. Only a submit
    // input reached after two matches is clicked, for example an account input, a password input
    // and then a submit. A submit placed before the fields is passed over, and with no qualifying
    // submit nothing is sent.
    for (const HtmlElement& input : document->elementsByTagName(u"INPUT")) {
        const QString name = input.name().toLower();
        if (isAccountField(name)) {
            ++filled;
            browser_->setInputValue(input, account);
        }
        if (isPasswordField(name)) {
            ++filled;
            browser_->setInputValue(input, password);
        }
        if (input.type().toLower() == u"submit" && filled >= 2) {
            pageBusy_ = true;
            browser_->click(input);
            WaitForPage(kPageSeconds);
            return;
        }
    }
}

void WebLogin::ClickAddressLogin() {
    const std::shared_ptr<const HtmlDocument> document = browser_->document();
    // A page without this id gets no click, and the login then only pauses.
    const HtmlElement button = document->elementById(u"submitip");
    if (button) {
        pageBusy_ = true;
        browser_->click(button);
        WaitForPage(kPageSeconds);
    }
}
