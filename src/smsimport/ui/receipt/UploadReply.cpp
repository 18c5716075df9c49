/*
 * Reads the service's plain-text answer by searching it for fixed keywords in table order and
 * mapping the first one found to a localized message, to the wrong-login flag, or, when none is
 * found, to the raw body.
 */
#include "smsimport/ui/receipt/UploadReply.h"

#include "platform/Localization.h"

namespace {

struct Keyword {
    const char* word;
    const char* messageKey; // null: the wrong-login alert
};

// In the order they are tested: "invalid image type" before "invalid image".
constexpr Keyword keywords[] = {
    {"login failed", nullptr},
    {"no file", "Сервер не получил файл."},
    {"zero file size", "Передан файл нулевого размера."},
    {"size invalid", "Файл превышает размер 5Мб."},
    {"invalid image type", "Некорректный формат файла. Допустимы gif, jpeg и png файлы."},
    {"invalid image", "Загруженный файл не является картинкой."},
    {"demo account", "Демо пользователь не может сохранять файлы."},
    {"error", "Ошибка при загрузке чека."},
    {"ok", "Чек успешно загружен"},
};

} // namespace

UploadReply UploadReply::fromBody(const QByteArray& body)
{
    const QString text = QString::fromUtf8(body);
    // Matching is a case-sensitive substring test, so a body "error: invalid image type" stops at
    // "invalid image type", which comes before "error" in the table.
    for (const Keyword& keyword : keywords) {
        if (!text.contains(QLatin1String(keyword.word)))
            continue;
        if (!keyword.messageKey)
            return {true, {}};
        const QString message = Localized(QString::fromUtf8(keyword.messageKey));
        // Only the "ok" keyword has the follow-up sentence joined after its message.
        if (qstrcmp(keyword.word, "ok") != 0)
            return {false, message};
        return {
            false,
            QStringLiteral("%1. %2.").arg(
                message, Localized(QStringLiteral("Теперь он доступен в личном кабинете для дальнейшей обработки")))};
    }
    return {false, text};
}
