// Net change sets of one side and the conflicts between the two sides, as tables of cases.
#include "sync/protocol/ChangeList.h"

#include <gtest/gtest.h>

namespace {

// "<action><id>" per entry of type 4 (places), oldest first: "a7 c7 d7".
QVariantList entries(const QString& log, const QString& type = QStringLiteral("4"))
{
    QVariantList list;
    for (const QString& entry : log.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // a maps to action 1, c to 2 and d to 3; any other letter gives an empty action id.
        const QString action = entry.left(1) == "a" ? "1"
            : entry.left(1) == "c"                  ? "2"
            : entry.left(1) == "d"                  ? "3"
                                                    : "";
        // "d7" becomes object 7 of the given type with action 3, every value a string as in the
        // service's change log.
        list.append(QVariantMap{{"object_id", entry.mid(1)}, {"object_type_id", type}, {"action_id", action}});
    }
    return list;
}

// Renders one side's four id arrays for one kind in a fixed order, so a whole outcome compares as
// one string.
QString arrays(const ChangeList& changes, const QString& mode, const QString& kind = QStringLiteral("places"))
{
    QStringList parts;
    // ids takes the mode (client or server side), the kind and the array name, and returns that
    // array's ids.
    for (const char* array : {"add", "upd", "del", "conflict"})
        parts.append(QStringLiteral("%1[%2]").arg(QLatin1String(array),
                                                  changes.ids(mode, kind, QLatin1String(array)).join(',')));
    return parts.join(' ');
}

} // namespace

TEST(ChangeListTest, oneSideReducesToNetSets)
{
    // Each log is one client history, oldest first. For example, "a7 d7" leaves nothing, because
    // an object added and deleted on the client never left the device, while "c7 c7 c8" gives
    // upd[8,7] with each id once, newest first.
    const struct {
        const char* log;
        const char* expected;
    } cases[] = {
        {"a7 c7", "add[7] upd[] del[] conflict[]"},      {"a7 d7", "add[] upd[] del[] conflict[]"},
        {"c7 d7", "add[] upd[] del[7] conflict[]"},      {"d7 c7", "add[] upd[] del[7] conflict[]"},
        {"c7 c7 c8", "add[] upd[8,7] del[] conflict[]"}, // newest first
        {"d7 a7", "add[] upd[] del[] conflict[]"}, // the newer addition cancels the deletion
    };
    for (const auto& c : cases) {
        // A fresh ChangeList per case, so no case sees another's entries.
        ChangeList changes;
        changes.setClientChanges(entries(QLatin1String(c.log)));
        EXPECT_EQ(arrays(changes, ChangeList::clientMode), c.expected) << c.log;
    }
}

// The service's additions may already be in the store (its revision older than the addition):
// a deletion in the same list must still reach it. The client's own never left the device.
TEST(ChangeListTest, serviceAdditionLaterDeletedStaysDeleted)
{
    // Both sides get the same log, and only the server side keeps the deletion: from the service,
    // object 7 may already be stored, so a7 d7 must still end as del[7].
    for (const char* log : {"a7 d7", "a7 c7 d7"}) {
        ChangeList changes;
        changes.setServerChanges(entries(QLatin1String(log)));
        changes.setClientChanges(entries(QLatin1String(log)));
        EXPECT_EQ(arrays(changes, ChangeList::serverMode), "add[] upd[] del[7] conflict[]") << log;
        EXPECT_EQ(arrays(changes, ChangeList::clientMode), "add[] upd[] del[] conflict[]") << log;
    }
}

TEST(ChangeListTest, unknownTypesAndActionsAreIgnored)
{
    ChangeList changes;
    // Types 9, 0 and x, and an empty action, name nothing the list knows, so every kind's arrays
    // must stay empty.
    QVariantList log = entries("c5", "9") + entries("c6", "0") + entries("c7", "x");
    log.append(QVariantMap{{"object_id", "8"}, {"object_type_id", "4"}, {"action_id", ""}});
    changes.setClientChanges(log);
    // kinds() gives every kind, so an ignored entry cannot have slipped into any of them.
    for (const QString& kind : ChangeList::kinds())
        EXPECT_EQ(arrays(changes, ChangeList::clientMode, kind), "add[] upd[] del[] conflict[]") << kind.toStdString();
    ChangeList records;
    // The same change under type 1 does land in the records kind, so the ignoring above comes from
    // the type, not from the change itself.
    records.setClientChanges(entries("c5", "1"));
    EXPECT_EQ(records.ids(ChangeList::clientMode, "records", "upd"), QStringList{"5"});
}

TEST(ChangeListTest, conflictsAndTheirResolution)
{
    // For each case the outcome is checked twice, once per winner, each time on a fresh list.
    const struct {
        const char* name;
        const char* client;
        const char* server;
        bool conflict;
        const char* clientWins; // both sides after the client wins, then after the server wins
        const char* serverWins;
    } cases[] = {
        {"changed on both sides", "c5", "c5", true,
         "client add[] upd[5] del[] conflict[] | server add[] upd[] del[] conflict[]",
         "client add[] upd[] del[] conflict[] | server add[] upd[5] del[] conflict[]"},
        {"client changed, server deleted", "c5", "d5", true,
         "client add[5] upd[] del[] conflict[] | server add[] upd[] del[] conflict[]",
         "client add[] upd[] del[] conflict[] | server add[] upd[] del[5] conflict[]"},
        {"client deleted, server changed", "d5", "c5", true,
         "client add[] upd[] del[5] conflict[] | server add[] upd[] del[] conflict[]",
         "client add[] upd[] del[] conflict[] | server add[5] upd[] del[] conflict[]"},
        {"deleted on both sides", "d5", "d5", false,
         "client add[] upd[] del[] conflict[] | server add[] upd[] del[] conflict[]",
         "client add[] upd[] del[] conflict[] | server add[] upd[] del[] conflict[]"},
        {"different objects", "c5", "c6", false,
         "client add[] upd[5] del[] conflict[] | server add[] upd[6] del[] conflict[]",
         "client add[] upd[5] del[] conflict[] | server add[] upd[6] del[] conflict[]"},
    };
    for (const auto& c : cases) {
        for (const bool clientWins : {true, false}) {
            ChangeList changes;
            changes.setClientChanges(entries(QLatin1String(c.client)));
            changes.setServerChanges(entries(QLatin1String(c.server)));
            // Conflicts are found only here, after both sides are set.
            changes.calculateConflicts();
            EXPECT_EQ(changes.conflicts_detected(), c.conflict) << c.name;
            if (c.conflict) {
                // The conflicting id shows in the server side's conflict array.
                EXPECT_EQ(changes.ids(ChangeList::serverMode, "places", "conflict"), QStringList{"5"}) << c.name;
            }
            // Resolving keeps the winner's change and empties the loser's. For example, client
            // changed 5 and server deleted it: with the client winning, the client side holds
            // add[5] and the server side holds nothing.
            clientWins ? changes.resolveConflictsToClientData() : changes.resolveConflictsToServerData();
            const QString both = "client " + arrays(changes, ChangeList::clientMode) + " | server " +
                arrays(changes, ChangeList::serverMode);
            EXPECT_EQ(both, clientWins ? c.clientWins : c.serverWins) << c.name << (clientWins ? " client" : " server");
            // The bulk resolvers leave the flag as calculateConflicts set it.
            EXPECT_EQ(changes.conflicts_detected(), c.conflict) << "resolving leaves the flag";
        }
    }
}

// A conflict settled alone before the others are asked about: its winner's change stays, the
// other conflicts wait, and the flag tells whether any is left.
TEST(ChangeListTest, oneConflictSettledAloneLeavesTheOthers)
{
    ChangeList changes;
    changes.setClientChanges(entries("c5 d6"));
    changes.setServerChanges(entries("c5 c6"));
    // Objects 5 and 6 both conflict: 5 was changed on both sides, and 6 was deleted by the client
    // and changed by the service.
    changes.calculateConflicts();
    // Settling 5 alone for the client keeps its upd[5] and drops 5 from the conflicts, while 6
    // stays listed on both sides with both changes still in place.
    changes.resolveConflict("places", "5", ChangeList::clientMode);
    EXPECT_EQ(arrays(changes, ChangeList::clientMode), "add[] upd[5] del[6] conflict[6]");
    EXPECT_EQ(arrays(changes, ChangeList::serverMode), "add[] upd[6] del[] conflict[6]");
    EXPECT_TRUE(changes.conflicts_detected());
    // Settling the last conflict for the client drops the service's change to 6 and clears the
    // flag.
    changes.resolveConflict("places", "6", ChangeList::clientMode);
    EXPECT_EQ(arrays(changes, ChangeList::clientMode), "add[] upd[5] del[6] conflict[]");
    EXPECT_FALSE(changes.conflicts_detected());
}
