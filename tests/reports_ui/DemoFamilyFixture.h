#pragma once
// The stand-in service with the demo family (records of the last three months, transfers and
// exchanges among them), and a device that logs in as the family's guest and synchronises, with
// the globals the screens' storages follow set to it.
#include "foundation/GlobalState.h"
#include "service/DemoDataSet.h"
#include "store/engine/CoreDataManage.h"
#include "sync_engine/EngineHarness.h"

#include <gtest/gtest.h>

class DemoFamilyFixture : public testing::Test {
protected:
    void SetUp() override
    {
        initGlobalState(DeviceTraits{true, 0.0});
        ASSERT_TRUE(service.start(0));
        setServerAddress(service.serviceUrl());
        accounts = service.withData([](StandinData& data) { return DemoDataSet::build(data, QDate::currentDate()); });
    }
    void TearDown() override { service.stop(); }

    std::unique_ptr<EngineDevice> loggedIn()
    {
        auto device = std::make_unique<EngineDevice>(accounts.email, accounts.password);
        EXPECT_EQ(device->login(), true);
        EXPECT_EQ(device->sync(), true);
        setCurrentUserIdentString(device->engine().userIdentString());
        setCurrentFamilyId(device->onStore([](CoreDataManage& store) {
            auto family = store.currentFamily();
            return family && family.value() ? family.value()->moId : qint64(0);
        }));
        return device;
    }

    InMemoryKeychain keychain;
    RecordingAlertPresenter alerts;
    StandinService service;
    DemoAccounts accounts;
};
