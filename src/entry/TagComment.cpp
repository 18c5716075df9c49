/*
 * Implements the tag operations on a comment string.
 */
#include "entry/TagComment.h"

QString TagComment::initialText(const QString& passed)
{
    return passed.isEmpty() ? QString() : passed + QLatin1Char(' ');
}

bool TagComment::containsTag(const QString& comment, const QString& name)
{
    return !comment.isEmpty() && !name.isEmpty() && comment.contains(name, Qt::CaseInsensitive);
}

QString TagComment::toggled(const QString& comment, const QString& name)
{
    const QString bracketed = QStringLiteral("[%1]").arg(name);
    if (containsTag(comment, name)) {
        QString rest = comment;
        // Removing "[food] " from "bread [food] " leaves "bread ". A comment holding only the bare
        // name comes back unchanged, with no tag added.
        if (comment.contains(bracketed, Qt::CaseInsensitive))
            rest.remove(bracketed + QLatin1Char(' '), Qt::CaseSensitive);
        return rest;
    }
    // "bread" gains " [food] ", while "bread " or an empty comment gains "[food] " alone.
    if (comment.isEmpty() || comment.endsWith(QLatin1Char(' ')))
        return comment + bracketed + QLatin1Char(' ');
    return comment + QLatin1Char(' ') + bracketed + QLatin1Char(' ');
}
