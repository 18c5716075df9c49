#pragma once
// What the widget's column of template buttons is drawn from: how many rows, and each row's
// title and place icon (PNG data; empty for none).
#include <QByteArray>
#include <QString>

class OperationsViewDataSource {
public:
    virtual ~OperationsViewDataSource() = default;
    virtual int numberOfRowsInOperationsView() const = 0;
    virtual QString operationsViewButtonTitle(int row) const = 0;
    virtual QByteArray operationsViewButtonImage(int row) const = 0;
};
