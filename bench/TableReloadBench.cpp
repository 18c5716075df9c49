// Benchmark: a reload of a long list whose current row lands far from the rows shown. A table (offscreen, 320 × 480)
// of 10,000 rows to buy and 10 bought ones, each a title and an amount, named by its data source as the screens' lists
// are; the row the keys are on, the fourth from the top, is checked off and moves to the end of the bought ones, as an
// item checked off in a long shopping list does, and the list is reloaded and painted. The reference is the same
// reload of the same list with no row current: what keeping the keys on their row costs is the difference. Each side
// runs 15 times, turn about, each time on a table of its own shown afresh (not timed); the fastest run of each is kept.
// Prints one line: "table_reload: ours X s, reference Y s, ratio Z, peak RSS N MB".
#include "BenchSupport.h"

#include "platform/ui/TableModel.h"
#include "platform/ui/TableView.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int toBuy = 10000;
constexpr int bought = 10;
constexpr int checkedOff = 3;
constexpr int runs = 15;

class ShoppingRows final : public TableDataSource, public TableDelegate {
public:
    ShoppingRows()
    {
        for (int item = 0; item < toBuy + bought; ++item)
            (item < toBuy ? sections_[0] : sections_[1]).push_back(item);
    }

    void checkOff(int row)
    {
        sections_[1].push_back(sections_[0][std::size_t(row)]);
        sections_[0].erase(sections_[0].begin() + row);
    }

    int numberOfSections() const override { return 2; }
    int numberOfRowsInSection(int section) const override { return int(sections_[std::size_t(section)].size()); }
    QString titleForHeaderInSection(int section) const override
    {
        return section == 0 ? QStringLiteral("Купить") : QStringLiteral("Куплено");
    }
    TableCell cellForRowAt(const IndexPath& at) const override
    {
        const int item = sections_[std::size_t(at.section)][std::size_t(at.row)];
        TableCell cell;
        cell.text = QStringLiteral("Товар %1").arg(item);
        cell.detailText = QStringLiteral("%1.50").arg(item % 1000);
        return cell;
    }
    QString rowIdAt(const IndexPath& at) const override
    {
        return QString::number(sections_[std::size_t(at.section)][std::size_t(at.row)]);
    }
    bool canEditRowAt(const IndexPath&) const override { return true; }

private:
    std::vector<int> sections_[2];
};

// One reload that checks the fourth row off, on a list shown afresh with that row current or with none; its seconds.
double checkOffReload(bool rowCurrent)
{
    ShoppingRows rows;
    TableView table;
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.resize(320, 480);
    table.show();
    QCoreApplication::processEvents(); // the list taking the keys puts them on its first row
    if (rowCurrent)
        table.setCurrentIndex(table.tableModel()->indexForRow({0, checkedOff}));
    else
        table.selectionModel()->clear();
    QCoreApplication::processEvents();
    if (rowCurrent != table.currentIndex().isValid())
        benchFail("table_reload", QStringLiteral("the current row is not as the run needs it"));

    rows.checkOff(checkedOff);
    const auto start = std::chrono::steady_clock::now();
    table.reloadData();
    QCoreApplication::processEvents(); // laid out and painted
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rowCurrent && table.currentIndex() != table.tableModel()->indexForRow({1, bought}))
        benchFail("table_reload", QStringLiteral("the current row did not follow its item"));
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchStayOnThisProcessor();
    double ours = 0;
    double reference = 0;
    benchTurnAbout(
        runs, [&] { benchKeepFastest(ours, checkOffReload(true)); },
        [&] { benchKeepFastest(reference, checkOffReload(false)); });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("table_reload: ours %.4f s, reference %.4f s, ratio %.2f, peak RSS %.0f MB\n", ours, reference,
                ours / reference, double(usage.ru_maxrss) / 1024.0);
    return 0;
}
