#pragma once
// The screens' stores the import screens read and write through (not owned).
class UICoreDataManage;
class UICoreDataStorage;
class UserDefaults;

struct SmsImportStores {
    UICoreDataManage& places;
    UICoreDataStorage& storage;
    UserDefaults& defaults;
};
