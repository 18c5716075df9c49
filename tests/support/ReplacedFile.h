#pragma once
// Puts a test's content at a path in place of whatever file or folder was there. A null content
// puts a folder there instead: a path that exists but that no program can read as a file.
#include <QByteArray>
#include <QString>

// False when the content could not be put in place.
bool replaceFileContent(const QString& path, const QByteArray& content);
