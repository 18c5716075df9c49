#pragma once
// The texts of a platform table's rows in one section, as a person reads the list: what tests
// look rows up by before they tap one.
#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"

#include <QStringList>

inline QStringList rowsOf(const TableView* table, int section = 0)
{
    const TableModel* model = table->tableModel();
    QStringList texts;
    for (int row = 0; row < model->rowCount(model->index(section, 0)); ++row)
        texts << model->indexForRow({section, row}).data().toString();
    return texts;
}
