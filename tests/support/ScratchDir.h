#pragma once
// A fresh temporary directory per test, removed afterwards.
#include <QString>
#include <QTemporaryDir>

class ScratchDir {
public:
    ScratchDir();
    QString path() const;
    QString file(const QString& name) const;

private:
    QTemporaryDir dir_;
};
