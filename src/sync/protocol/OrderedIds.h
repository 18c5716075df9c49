#pragma once
// Ids in the order they came, each once, with membership answered without a walk of the list:
// one array of a change set, which a run of a thousand changes fills and asks a thousand times.
#include <QSet>
#include <QString>
#include <QStringList>

class OrderedIds {
public:
    bool contains(const QString& id) const { return members_.contains(id); }
    bool isEmpty() const { return order_.isEmpty(); }
    // Nothing when the id is there already.
    void append(const QString& id);
    // Nothing when the id is not there.
    void remove(const QString& id);
    void clear();

    const QStringList& list() const { return order_; }
    QStringList::const_iterator begin() const { return order_.cbegin(); }
    QStringList::const_iterator end() const { return order_.cend(); }

private:
    QStringList order_;
    QSet<QString> members_;
};
