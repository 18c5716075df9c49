/*
 * Keeps the object's id and type and sets a deleteObject request built from them; an empty id
 * changes nothing.
 */
#include "sync/protocol/DeleteObjectDataProvider.h"

void DeleteObjectDataProvider::requestDeleteObjectObjType(const QString& objectId, const QString& objectType)
{
    if (objectId.isEmpty())
        return;
    objectIDStr_ = objectId;
    objectType_ = objectType;
    setRequestKind(DeleteObject, RequestBuilder::deleteObjectObjType(objectId, objectType));
}
