/*
 * Runs the CSV export from one button. createCSV disables the button, puts up a wait alert and
 * asks the storage writer to write, passing this screen as its delegate. The writer answers
 * through csvCreatingFinished, which re-enables the button, shows the outcome and removes the
 * alert. A link opens the format description through ExternalLink.
 */
#include "shell/ui/ExportViewController.h"

#include "foundation/WaitIndicatorAlert.h"
#include "foundation/ui/ExternalLink.h"
#include "platform/Localization.h"
#include "platform/ui/NamedButton.h"
#include "store/screens/BalanceCoreDataStorage.h"
#include "sync/protocol/RequestBuilder.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ExportViewController::ExportViewController(BalanceCoreDataStorage& writer, QString directory, QWidget* parent)
    : ViewController(parent)
    , writer_(writer)
    , directory_(std::move(directory))
    , csvButton_(namedButton(Localized(QStringLiteral("Экспортировать")), "csvButton", this))
    , resultLabel_(new QLabel(this))
{
    setTitle(Localized(QStringLiteral("Экспорт данных")));
    auto* infoText = new QLabel(Localized(QStringLiteral("Вы можете сохранить ваши данные в CSV файл")), this);
    infoText->setWordWrap(true);
    auto* linkLabel =
        new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(Localized(QStringLiteral("Описание формата"))), this);
    linkLabel->setObjectName(QStringLiteral("linkLabel"));
    resultLabel_->setObjectName(QStringLiteral("resultLabel"));
    resultLabel_->setWordWrap(true);
    resultLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(infoText);
    layout->addWidget(linkLabel);
    layout->addWidget(csvButton_);
    layout->addWidget(resultLabel_);
    layout->addStretch(1);

    connect(csvButton_, &QPushButton::clicked, this, &ExportViewController::createCSV);
    connect(linkLabel, &QLabel::linkActivated, this, &ExportViewController::linkClick);
}

ExportViewController::~ExportViewController() = default;

void ExportViewController::createCSV()
{
    // A click that arrives while an export is still running is dropped, so each export gets
    // exactly one answer.
    if (!csvButton_->isEnabled())
        return;
    // The button stays disabled until csvCreatingFinished turns it back on.
    csvButton_->setEnabled(false);
    resultLabel_->clear();
    // The alert lives only as long as this pointer holds it, so the reset in csvCreatingFinished
    // takes it down.
    waitAlert_ = std::make_unique<WaitIndicatorAlert>(Localized(QStringLiteral("Идет процесс экспорта")), QString());
    // An empty directory uses the writer's overload without a path, which picks its own place for
    // the file.
    if (directory_.isEmpty())
        writer_.writeDataToCSVFormat(this);
    else
        writer_.writeDataToCSVFormat(this, directory_);
}

void ExportViewController::csvCreatingFinished(bool created, const QString& pathOrFailure)
{
    csvButton_->setEnabled(true);
    const QString outcome = created
        ? Localized(QStringLiteral("Теперь Вы можете сохранить файл экспорта себе на ПК. Для этого в приложении "
                                   "iTunes (на ПК) зайдите в раздел File Sharing"))
        : Localized(QStringLiteral("Произошла ошибка при экспорте. Попробуйте повторить позже"));
    // The outcome sentence goes above the path or the failure text on a line of its own; the label
    // is selectable, so the path can be copied.
    resultLabel_->setText(outcome + QStringLiteral("\n") + pathOrFailure);
    waitAlert_.reset();
}

void ExportViewController::linkClick()
{
    // The format description is a page on the service's web host, opened outside the application.
    ExternalLink::open(
        RequestBuilder::webHostUrl(QStringLiteral("/"), QStringLiteral("module=v2_tamLedgPrivateImport")), this);
}
