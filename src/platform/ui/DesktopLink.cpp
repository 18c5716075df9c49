#include "platform/ui/DesktopLink.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace {

// Long enough for xdg-open to find that nothing opens the link, even on a busy machine.
constexpr int settleMs = 4000;

DesktopLink::Opener& installedOpener()
{
    static DesktopLink::Opener opener;
    return opener;
}

void openWithXdgOpen(const QString& program, const QUrl& url, const DesktopLink::Done& done)
{
    // The process outlives a closed window; the program it starts outlives this one (it keeps
    // none of its channels).
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto answered = std::make_shared<bool>(false);
    const auto answer = [answered, done](bool opened) {
        if (!std::exchange(*answered, true))
            done(opened);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        answer(false);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, answer](int code, QProcess::ExitStatus status) {
        answer(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    QTimer::singleShot(settleMs, process, [answer] { answer(true); });
    process->start();
}

} // namespace

void DesktopLink::open(const QUrl& url, QObject* context, Done done)
{
    const auto reply = [context = QPointer<QObject>(context), guarded = context != nullptr, done](bool opened) {
        if (done && (!guarded || context))
            done(opened);
    };
    if (installedOpener()) {
        installedOpener()(url, reply);
        return;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        reply(QDesktopServices::openUrl(url));
    else
        openWithXdgOpen(program, url, reply);
}

void DesktopLink::setOpener(Opener opener)
{
    installedOpener() = std::move(opener);
}
