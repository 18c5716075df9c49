#pragma once
// Remembers when the service's message was last received and which one it was, in the
// standard user defaults under "WhatsNewKey" as JSON text: "date" in seconds since 1 January 2001
// (UTC) and "id" when the answer had one. Nothing stored means never asked, or logged out since.
#include <QDateTime>

#include <optional>

class UserDefaults;

class WhatsNewStorage {
public:
    struct Data {
        QDateTime date;
        std::optional<qint64> id;
    };

    explicit WhatsNewStorage(UserDefaults& userDefaults);

    // Nothing for absent or undecodable data.
    std::optional<Data> load() const;
    void save(const Data& data);
    void reset();

private:
    UserDefaults& userDefaults_;
};
