#include "store/entities/RecordObject.h"

QDebug operator<<(QDebug debug, const RecordObject& o)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "RecordObject(record_id: " << o.record_id << ", repository_id: " << o.repository_id
                    << ", category_id: " << o.category_id << ", currency_id: " << o.currency_id
                    << ", user_id: " << o.user_id << ", date: " << o.date << ", sum: " << o.sum
                    << ", comment: " << o.comment << ", isCurrency_change: " << o.isCurrency_change
                    << ", is_duty: " << o.is_duty << ", operation_type: " << o.operation_type << ')';
    return debug;
}
