#pragma once
// The rows of one of the operation screen's day lists, as the shown tab's strategy read its day:
// each row's cell and the id that names it across readings. The list of the tab shown follows
// the kinds of change it shows, after the screen has brought every tab's day up to date; the
// screen hands it the strategy of the tab shown and has it read again whenever it moved that tab
// to another day or wrote through it. The other list follows nothing and holds nothing.
#include "entry/kit/ui/StoreListModel.h"

#include <vector>

class DayListModel : public StoreListModel {
    Q_OBJECT
protected:
    struct Row {
        QString id;
        TableCell cell;
    };

    DayListModel(StoreEvents::Changes kinds, QObject* parent);

    void clear() override;
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString rowIdAt(const IndexPath& indexPath) const override;

    std::vector<Row> rows_;
};
