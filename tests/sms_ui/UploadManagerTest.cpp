// The receipt photo upload: the keyword table of the answer, and uploads to the stand-in service
// that succeed, are refused by keyword, fail with a non-2xx status, meet a wrong login or are
// redirected to another host (not followed: the form holds the password); the
// photo file is gone once the upload ended, and a second upload cancels the first.
#include "smsimport/ui/receipt/UploadManager.h"

#include "foundation/GlobalState.h"
#include "platform/Localization.h"
#include "smsimport/ui/receipt/UploadReply.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "store/screens/UICoreDataStorage.h"
#include "support/EventLoop.h"
#include "sync_engine/EngineHarness.h"

#include <QFile>

namespace {

// Used only as the Localized key; the accepted message ends with its translation.
const char* const okSuffix = "Теперь он доступен в личном кабинете для дальнейшей обработки";

// Counts the start calls and keeps each finished path, so a test can check one start and one
// finish for each upload.
class RecordingUploadDelegate final : public UploadManagerDelegate {
public:
    void startedUploadPhoto() override { ++started; }
    void finishedUploadPhotoWith(const QString& path) override { finished << path; }
    int started = 0;
    QStringList finished;
};

} // namespace

TEST(UploadReplyTest, TheFirstKeywordFoundDecidesAndOnlyOkAddsTheSuffix)
{
    Localization::setLanguage(QStringLiteral("ru"));
    // The full accepted text is the fixed sentence followed by the translated suffix; the alert
    // check later matches only its start.
    const QString ok = QStringLiteral("Чек успешно загружен. %1.").arg(Localized(okSuffix));
    // "login failed: ok" shows that the login keyword outranks "ok", and a wrong login leaves the
    // message null. A body with no lowercase keyword, such as "OK", is returned as the message
    // unchanged, and an empty body gives an empty message.
    const struct {
        const char* body;
        bool wrongLogin;
        QString message;
    } cases[] = {
        {"login failed", true, {}},
        {"login failed: ok", true, {}},
        {"no file", false, Localized("Сервер не получил файл.")},
        {"zero file size", false, Localized("Передан файл нулевого размера.")},
        {"size invalid", false, Localized("Файл превышает размер 5Мб.")},
        {"invalid image type", false, Localized("Некорректный формат файла. Допустимы gif, jpeg и png файлы.")},
        {"invalid image, look", false, Localized("Загруженный файл не является картинкой.")},
        {"demo account", false, Localized("Демо пользователь не может сохранять файлы.")},
        {"error: token", false, Localized("Ошибка при загрузке чека.")},
        {"ok", false, ok},
        {"status ok", false, ok},
        {"OK", false, "OK"}, // case-sensitive: no keyword
        {"спасибо", false, "спасибо"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const UploadReply reply = UploadReply::fromBody(QByteArray(c.body));
        EXPECT_EQ(reply.wrongLogin, c.wrongLogin);
        EXPECT_EQ(reply.message, c.message);
    }
}

class UploadManagerTest : public EngineTest {
protected:
    // Writes the bytes to a new numbered file in the scratch directory, so each upload has its own
    // path. QFile closes when it goes out of scope, which flushes the bytes before the path is
    // returned.
    QString photo(const QByteArray& bytes)
    {
        const QString path = dir.file(QStringLiteral("photo%1.jpg").arg(++photos));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    ScratchDir dir;
    int photos = 0;
};

TEST_F(UploadManagerTest, AnswersStatusesAndAWrongLoginEachEndTheUploadAsTheySay)
{
    Localization::setLanguage(QStringLiteral("ru"));
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    setCurrentUserIdentString(anna.engine().userIdentString());
    UICoreDataStorage storage(anna.directory(), anna.writer());
    // The accepted case's bytes; the empty and plain-text cases are refused with their own
    // keywords.
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffe000104a46494600") + QByteArray(64, 'x');
    const QString failure = Localized("Ошибка загрузки чека. Попробуйте повторить позже.");
    // Another origin, which must hear nothing of an upload redirected there.
    StandinService elsewhere;
    ASSERT_TRUE(elsewhere.start(0));
    // This URL is the redirect target of the last case; the check after the loop expects this
    // service to have logged no upload.
    const QString elsewhereUpload = elsewhere.webHost() + "/?module=v2_fileLoad&action=check_submit";
    const struct {
        const char* name;
        std::optional<ScriptedFault> fault;
        QByteArray bytes;
        QString alertStart; // null: no alert, the wrong-login alert instead
    } cases[] = {
        {"accepted", std::nullopt, jpeg, Localized("Чек успешно загружен")},
        {"empty photo", std::nullopt, QByteArray(), Localized("Передан файл нулевого размера.")},
        {"not an image", std::nullopt, QByteArray("plain text"),
         Localized("Некорректный формат файла. Допустимы gif, jpeg и png файлы.")},
        {"a failing status with ok in its body", ScriptedFault::status(503, "ok"), jpeg, failure},
        {"a wrong login", ScriptedFault::status(200, "login failed"), jpeg, QString()},
        {"a redirect to another host", ScriptedFault::redirect(307, elsewhereUpload), jpeg, failure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only faulted cases script the service; the others get its normal answer.
        if (c.fault)
            service.faults().add("receiptUpload", *c.fault);
        int wrongLogins = 0;
        // The third argument runs on a wrong login; the case with a null alertStart expects it
        // exactly once and no new alert.
        UploadManager manager(nullptr, storage, [&] { ++wrongLogins; });
        RecordingUploadDelegate delegate;
        const QString path = photo(c.bytes);
        // Alerts pile up across cases, so each case counts only the ones added after this point.
        const size_t alertsBefore = alerts.all().size();
        manager.performLargeUploadFile(&delegate, path);
        EXPECT_EQ(delegate.started, 1);
        ASSERT_TRUE(waitUntil([&] { return !delegate.finished.isEmpty(); }, 30000));
        EXPECT_EQ(delegate.finished, QStringList{path});
        // The photo file is deleted whatever the outcome, including refusals and failures.
        EXPECT_FALSE(QFile::exists(path));
        if (c.alertStart.isNull()) {
            ASSERT_TRUE(waitUntil([&] { return wrongLogins == 1; }, 5000));
            // Lets queued events run, so that an alert raised late would be counted before the
            // size check.
            spinEventLoop(20);
            EXPECT_EQ(alerts.all().size(), alertsBefore);
        } else {
            ASSERT_TRUE(waitUntil([&] { return alerts.all().size() == alertsBefore + 1; }, 5000));
            EXPECT_TRUE(alerts.alert(alerts.all().back()).message.startsWith(c.alertStart))
                << alerts.alert(alerts.all().back()).message.toStdString();
        }
    }
    EXPECT_TRUE(elsewhere.log().entries("receiptUpload").isEmpty()) << "the form with the password stayed home";
    // The first logged form must carry the login and the file field.
    const QByteArray form = service.log().entries("receiptUpload").first().body;
    EXPECT_TRUE(form.contains("login=" + QByteArray(annaEmail)));
    EXPECT_TRUE(form.contains("checkFile="));
    // Resets the global user ident, so later tests start without one.
    setCurrentUserIdentString(QString());
}

TEST_F(UploadManagerTest, ANewUploadCancelsTheRunningOne)
{
    EngineDevice anna(annaEmail, password);
    ASSERT_EQ(anna.login(), true);
    setCurrentUserIdentString(anna.engine().userIdentString());
    UICoreDataStorage storage(anna.directory(), anna.writer());
    // Delays the service's answer, so the first upload is still running when the second one
    // starts.
    service.faults().add("receiptUpload", ScriptedFault::delay(2000));
    UploadManager manager(nullptr, storage, {});
    RecordingUploadDelegate first;
    RecordingUploadDelegate second;
    const QString slow = photo("slow");
    const QString quick = photo(QByteArray::fromHex("ffd8ffe0") + QByteArray(16, 'y'));
    manager.performLargeUploadFile(&first, slow);
    manager.performLargeUploadFile(&second, quick);
    ASSERT_TRUE(waitUntil([&] { return !second.finished.isEmpty(); }, 30000));
    // The cancelled upload never reports finishing, yet its photo is deleted just as the finished
    // one is.
    EXPECT_TRUE(first.finished.isEmpty());
    EXPECT_FALSE(QFile::exists(slow));
    EXPECT_FALSE(QFile::exists(quick));
    setCurrentUserIdentString(QString());
}
