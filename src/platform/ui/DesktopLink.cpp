#include "platform/ui/DesktopLink.h"

#include "platform/Localization.h"
#include "platform/PlatformLog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace {

// Long enough for xdg-open to find that nothing opens the link, or that the program it found
// failed, even on a busy machine (taken for opened too early, a failed link would lose what the
// person typed).
constexpr int settleMs = 15000;

// xdg-open's exit statuses (its manual): no method to open the link at all, and a program found
// for it that failed.
constexpr int noMethodStatus = 3;
constexpr int actionFailedStatus = 4;

DesktopLink::Opener& installedOpener()
{
    static DesktopLink::Opener opener;
    return opener;
}

// The kind of link as people write it: "penniweave://", "https://", "mailto:".
QString linkKind(const QUrl& url)
{
    return url.scheme() + (url.authority().isEmpty() ? QStringLiteral(":") : QStringLiteral("://"));
}

// The link as the log names it: where it leads, without what it carries (a mail's subject and
// body, a query's values: the person's text, which has no place on the terminal).
QString loggedLink(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

void openWithXdgOpen(const QString& program, const QUrl& url, const DesktopLink::Done& done)
{
    // The process outlives a closed window; the program it starts outlives this one (it keeps
    // none of its channels, so its output never meets a pipe nobody reads).
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto answered = std::make_shared<bool>(false);
    const auto answer = [answered, done](const DesktopLink::Answer& answer) {
        if (!std::exchange(*answered, true))
            done(answer);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        qCWarning(lwPlatform) << "xdg-open could not be started:" << process->errorString();
        answer(DesktopLink::openerDidNotRun());
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, url, answer](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit) {
                             qCWarning(lwPlatform).noquote() << "xdg-open crashed opening" << loggedLink(url);
                             answer(DesktopLink::openerDidNotRun());
                         } else {
                             if (code != 0)
                                 qCWarning(lwPlatform).noquote()
                                     << "xdg-open ended with status" << code << "opening" << loggedLink(url);
                             answer(DesktopLink::fromOpenerStatus(url, code));
                         }
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::started, process, [process, answer] {
        QTimer::singleShot(settleMs, process, [answer] { answer(DesktopLink::opened()); });
    });
    process->start();
}

} // namespace

DesktopLink::Answer DesktopLink::noProgramFor(const QUrl& url)
{
    return {false, Localization::format(QStringLiteral("Нет программы, которая открывает ссылки %@"), {linkKind(url)})};
}

DesktopLink::Answer DesktopLink::fromOpenerStatus(const QUrl& url, int status)
{
    switch (status) {
    case 0:
        return opened();
    case noMethodStatus:
        return noProgramFor(url);
    case actionFailedStatus:
        return {false,
                Localization::format(QStringLiteral("Программа, которая открывает ссылки %@, не запустилась"),
                                     {linkKind(url)})};
    default:
        return {false,
                Localization::format(QStringLiteral("xdg-open не открыл ссылку (код %@)"), {QString::number(status)})};
    }
}

DesktopLink::Answer DesktopLink::openerDidNotRun()
{
    return {false, Localized(QStringLiteral("Не удалось запустить xdg-open"))};
}

void DesktopLink::open(const QUrl& url, QObject* context, Done done)
{
    const auto reply = [context = QPointer<QObject>(context), guarded = context != nullptr,
                        done](const Answer& answer) {
        if (done && (!guarded || context))
            done(answer);
    };
    if (installedOpener()) {
        installedOpener()(url, reply);
        return;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        reply(QDesktopServices::openUrl(url) ? opened() : noProgramFor(url));
    else
        openWithXdgOpen(program, url, reply);
}

void DesktopLink::setOpener(Opener opener)
{
    installedOpener() = std::move(opener);
}
