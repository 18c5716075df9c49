#include "fakes/DesktopUrlRecorder.h"

#include <QDesktopServices>

DesktopUrlRecorder::DesktopUrlRecorder(QStringList schemes) : schemes_(std::move(schemes))
{
    for (const QString& scheme : schemes_)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

DesktopUrlRecorder::~DesktopUrlRecorder()
{
    for (const QString& scheme : schemes_)
        QDesktopServices::unsetUrlHandler(scheme);
}

void DesktopUrlRecorder::open(const QUrl& url)
{
    received.push_back(url);
}
