#pragma once
// A place as the upload of changed places reads it (built by MyObject::getRepositoryObject; the
// caller sets budget_family_id).
#include <QString>

struct RepositoryObject {
    qint32 pk_budget_object = 0;
    qint32 parent_id = 0;
    qint32 budget_family_id = 0;
    qint32 type = 2; // always a place
    QString object_name;
    QString purse_of_nuid; // plain decimal text, "0" for a shared place
    QString is_hidden; // "true" / "false"
    QString is_for_duty;
    QString is_autohide;
    qint32 sort = 0;
    qint32 icon_id = 0;
};
