/*
 * Runs one set of tests against a memory store, an in-memory SQLite store and a SQLite file, so
 * that the three stay interchangeable, then tests what only a file can do: keep values across
 * reopening and recover from damage. The shared tests reach a store through the PreferenceStore
 * interface, made anew for each test by the StoreKind parameter. The damage tests let a Damage
 * parameter prepare a bad file, open a store on it, and compare the file kept aside with the bytes
 * read beforehand. Throughout, a MemoryLog collects what the stores report, so that silence or a
 * single error can be checked as well as the values.
 */
#include "TempFolder.h"
#include "platform/services/MemoryLog.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/SqlitePreferenceStore.h"

#include <climits>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <ostream>
#include <sqlite3.h>

namespace platform::test {
namespace {

using platform::test::TempFolder;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a store opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The files whose names start with `prefix` in `folder`, other than `except`.
std::vector<std::filesystem::path> FilesAside(const std::filesystem::path& folder,
                                              const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // SQLite names its write-ahead log and shared-memory files after the database plus these
        // endings; leaving them out makes the result count databases only.
        if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// ---- The contract every store keeps, run against each kind of store. ----

struct StoreKind {
    std::string name;
    // gtest prints the case by its name, not as bytes.
    friend void PrintTo(const StoreKind& value, std::ostream* out) { *out << value.name; }
    // Makes a new, empty store. The folder and log belong to the fixture and outlive the store.
    std::function<std::unique_ptr<PreferenceStore>(const TempFolder&, Log&)> make;
};

class PreferenceStoreContract : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override { store = GetParam().make(folder, log); }
    // This runs while the store is still open, so it covers errors logged during the test but not
    // ones logged on closing.
    void TearDown() override { EXPECT_EQ(log.Count(LogLevel::Error), 0u); }

    // The order matters: members are destroyed in reverse, so the store goes first, before the log
    // it was given and the folder that may hold its file.
    TempFolder folder;
    MemoryLog log;
    std::unique_ptr<PreferenceStore> store;
};

TEST_P(PreferenceStoreContract, AbsentKeysReadTheDefaults) {
    EXPECT_EQ(store->GetInt("Wallet"), 0);
    EXPECT_EQ(store->GetFloat("MusicVolume"), 0.0f);
    EXPECT_EQ(store->GetString("Username"), "");
    EXPECT_FALSE(store->HasKey("Wallet"));
    EXPECT_TRUE(store->All().empty());
}

TEST_P(PreferenceStoreContract, ValuesReadBackExactly) {
    using namespace std::string_literals;
    // The s suffix keeps the text after the nul; a plain literal would end there when turned into
    // a string. The size check below confirms it: 32 bytes, with the accented letter taking two.
    const std::string awkward = "name with \0 nul, \xc3\xa9 and 'quotes'"s;
    ASSERT_EQ(awkward.size(), 32u);
    store->SetInt("Min", INT_MIN);
    store->SetInt("Max", INT_MAX);
    store->SetInt("PlayerID", -1);
    store->SetFloat("Tenth", 0.1f);
    // This is below the smallest normal float, about 1.18e-38, and the next value is just under
    // the largest, about 3.403e38. Both must come back bit for bit, hence the exact comparisons.
    store->SetFloat("Tiny", 1.0e-38f);
    store->SetFloat("Big", 3.4e38f);
    store->SetString("Empty", "");
    store->SetString("Awkward", awkward);
    store->SetString("Long", std::string(100'000, 'x'));

    EXPECT_EQ(store->GetInt("Min"), INT_MIN);
    EXPECT_EQ(store->GetInt("Max"), INT_MAX);
    EXPECT_EQ(store->GetInt("PlayerID"), -1);
    EXPECT_EQ(store->GetFloat("Tenth"), 0.1f);
    EXPECT_EQ(store->GetFloat("Tiny"), 1.0e-38f);
    EXPECT_EQ(store->GetFloat("Big"), 3.4e38f);
    EXPECT_EQ(store->GetString("Empty"), "");
    // An empty string reads the same as an absent key, so HasKey is what tells a stored one apart.
    EXPECT_TRUE(store->HasKey("Empty"));
    EXPECT_EQ(store->GetString("Awkward"), awkward);
    EXPECT_EQ(store->GetString("Long"), std::string(100'000, 'x'));

    store->SetInt("Max", 7);
    EXPECT_EQ(store->GetInt("Max"), 7);
}

// A key holds one value of one type, and the latest write sets both. Nothing is converted on
// reading: the text "12" reads as int 0, and 2.5 reads as an empty string.
TEST_P(PreferenceStoreContract, AKeyReadAsAnotherTypeReadsThatTypesDefault) {
    store->SetInt("Key", 5);
    EXPECT_EQ(store->GetFloat("Key"), 0.0f);
    EXPECT_EQ(store->GetString("Key"), "");

    store->SetString("Key", "12");
    EXPECT_EQ(store->GetInt("Key"), 0);
    EXPECT_EQ(store->GetString("Key"), "12");

    store->SetFloat("Key", 2.5f);
    EXPECT_EQ(store->GetInt("Key"), 0);
    EXPECT_EQ(store->GetString("Key"), "");
    EXPECT_EQ(store->GetFloat("Key"), 2.5f);
}

TEST_P(PreferenceStoreContract, DeleteAllLeavesOnlyDefaults) {
    store->SetInt("Wallet", 250);
    store->SetFloat("SoundVolume", 1.0f);
    store->SetString("Username", "Ann");
    store->DeleteAll();
    EXPECT_EQ(store->GetInt("Wallet"), 0);
    EXPECT_EQ(store->GetFloat("SoundVolume"), 0.0f);
    EXPECT_EQ(store->GetString("Username"), "");
    EXPECT_FALSE(store->HasKey("Username"));
    EXPECT_TRUE(store->All().empty());

    // Clearing must leave the store usable, not closed.
    store->SetInt("Wallet", 3);
    EXPECT_EQ(store->GetInt("Wallet"), 3);
}

TEST_P(PreferenceStoreContract, SetAllSetsEveryKeyAndALaterRepeatWins) {
    store->SetInt("Wallet", 100);
    store->SetAll({{"Wallet", 125}, {"PendingReward", 25}, {"GiftTimer", 2.5f}, {"Username", "Ann"}});
    EXPECT_EQ(store->GetInt("Wallet"), 125);
    EXPECT_EQ(store->GetInt("PendingReward"), 25);
    EXPECT_EQ(store->GetFloat("GiftTimer"), 2.5f);
    EXPECT_EQ(store->GetString("Username"), "Ann");

    // PendingReward occurs twice, first as 0 and then as 5. Entries count in list order, so 5
    // stays.
    store->SetAll({{"PendingReward", 0}, {"Wallet", 150}, {"PendingReward", 5}});
    EXPECT_EQ(store->GetInt("PendingReward"), 5);
    EXPECT_EQ(store->GetInt("Wallet"), 150);
    // An empty batch changes nothing: Wallet, PendingReward, GiftTimer and Username remain.
    store->SetAll({});
    EXPECT_EQ(store->All().size(), 4u);
}

// Keys sort by byte value, so "C" comes before "a". Floats are listed in short form, 0.1 and not
// 0.100000001, and 1.0 becomes "1", which only the type tells from an int.
TEST_P(PreferenceStoreContract, AllListsEntriesSortedByKeyWithTheirText) {
    store->SetString("b", "tab\tin text");
    store->SetFloat("a", 0.1f);
    store->SetInt("C", -42);
    store->SetFloat("d", 1.0f);
    store->Checkpoint(); // harmless at any time

    const std::vector<PreferenceEntry> all = store->All();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].key, "C");
    EXPECT_EQ(all[0].type, PreferenceType::Int);
    EXPECT_EQ(all[0].valueText, "-42");
    EXPECT_EQ(all[1].key, "a");
    EXPECT_EQ(all[1].type, PreferenceType::Float);
    EXPECT_EQ(all[1].valueText, "0.1");
    EXPECT_EQ(all[2].key, "b");
    EXPECT_EQ(all[2].type, PreferenceType::String);
    EXPECT_EQ(all[2].valueText, "tab\tin text");
    EXPECT_EQ(all[3].valueText, "1");
    EXPECT_EQ(PreferenceTypeName(all[3].type), "float");
}

// Each of the six tests above runs once per kind, giving eighteen cases.
INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreContract,
    ::testing::Values(StoreKind{"Memory",
                                [](const TempFolder&, Log&) -> std::unique_ptr<PreferenceStore> {
                                    return std::make_unique<MemoryPreferenceStore>();
                                }},
                      StoreKind{"SqliteInMemory",
                                [](const TempFolder&, Log& log) -> std::unique_ptr<PreferenceStore> {
                                    // SQLite takes this name as a private database in memory, so
                                    // the SQL code is tested here without any file.
                                    return std::make_unique<SqlitePreferenceStore>(":memory:", log);
                                }},
                      StoreKind{"SqliteFile",
                                [](const TempFolder& folder, Log& log) -> std::unique_ptr<PreferenceStore> {
                                    return std::make_unique<SqlitePreferenceStore>(folder / "prefs.sqlite",
                                                                                   log);
                                }}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

// ---- The SQLite file: persistence and damage. ----

TEST(SqlitePreferenceStore, ValuesSurviveReopeningWithAndWithoutCheckpoint) {
    TempFolder folder;
    MemoryLog log;
    const auto path = folder / "data" / "prefs.sqlite"; // the folder is created on demand
    {
        // Each block closes its store before the next one opens the same path, so later reads come
        // from disk and not from a live connection.
        SqlitePreferenceStore store(path, log);
        store.SetInt("Wallet", 120);
        store.SetFloat("MusicVolume", 0.75f);
        store.Checkpoint();
        store.SetString("Username", "Zoë"); // only in the WAL when the store closes
    }
    {
        SqlitePreferenceStore store(path, log);
        EXPECT_EQ(store.GetInt("Wallet"), 120);
        EXPECT_EQ(store.GetFloat("MusicVolume"), 0.75f);
        EXPECT_EQ(store.GetString("Username"), "Zoë");
        store.DeleteAll();
    }
    // The third opening shows that the deletion lasted too, although no checkpoint followed it.
    SqlitePreferenceStore store(path, log);
    EXPECT_TRUE(store.All().empty());
    EXPECT_EQ(log.lines.size(), 0u);
    EXPECT_FALSE(store.IsMemoryFallback());
}

// Builds a healthy store of many pages, so that cutting the file loses pages its tree points to.
void WriteLargeStore(const std::filesystem::path& path) {
    MemoryLog log;
    SqlitePreferenceStore store(path, log);
    for (int index = 0; index < 2000; ++index) {
        store.SetString("Key" + std::to_string(index), std::string(200, static_cast<char>('a' + index % 26)));
    }
}

struct Damage {
    std::string name;
    // gtest prints the case by its name, not as bytes.
    friend void PrintTo(const Damage& value, std::ostream* out) { *out << value.name; }
    // Creates the damaged file at the given path, where nothing exists yet.
    std::function<void(const std::filesystem::path&)> apply;
};

class DamagedStoreFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStoreFile, IsKeptAsideAndAFreshStoreOpens) {
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    GetParam().apply(path);
    // Read before the store opens, because opening moves the damaged file away and puts a new one
    // at this path.
    const std::string damagedBytes = ReadBytes(path);

    MemoryLog log;
    {
        SqlitePreferenceStore store(path, log);
        EXPECT_FALSE(store.IsMemoryFallback());
        EXPECT_TRUE(store.All().empty());
        store.SetInt("Wallet", 9);
    }
    // One line in all: the damage is reported once, and the write to the fresh store adds nothing.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_NE(log.lines[0].message.find("prefs.sqlite.corrupt-"), std::string::npos) << log.lines[0].message;

    const auto aside = FilesAside(folder.path, "prefs.sqlite.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // Compared inside EXPECT_TRUE so that a mismatch does not print both files, which can be
    // hundreds of kilobytes.
    EXPECT_TRUE(ReadBytes(aside[0]) == damagedBytes) << "the file kept aside differs from the damaged one";

    // The fresh store is a proper file: it reopens without complaint and kept its value.
    MemoryLog reopenLog;
    SqlitePreferenceStore reopened(path, reopenLog);
    EXPECT_EQ(reopened.GetInt("Wallet"), 9);
    EXPECT_TRUE(reopenLog.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStoreFile,
    ::testing::Values(Damage{"Garbage",
                             [](const std::filesystem::path& path) {
                                 std::string bytes;
                                 // A fixed pattern gives the same bytes on each run. The first
                                 // byte is 13, not the S that starts a SQLite header, and 8192
                                 // bytes are long enough that size alone does not give the file
                                 // away.
                                 for (int index = 0; index < 8192; ++index) {
                                     bytes += static_cast<char>((index * 7919 + 13) % 251);
                                 }
                                 WriteBytes(path, bytes);
                             }},
                      Damage{"TextFile",
                             [](const std::filesystem::path& path) { WriteBytes(path, "Wallet=100\n"); }},
                      Damage{"TruncatedHeader",
                             [](const std::filesystem::path& path) {
                                 WriteLargeStore(path);
                                 // SQLite's header takes 100 bytes, so 60 keep its opening text
                                 // but lose the fields after it.
                                 std::filesystem::resize_file(path, 60);
                             }},
                      Damage{"TruncatedPages",
                             [](const std::filesystem::path& path) {
                                 WriteLargeStore(path);
                                 // The header survives whole, so the file still begins like a
                                 // database; what is missing are later pages.
                                 std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
                             }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST(SqlitePreferenceStore, AnUnusablePathFallsBackToMemoryWithOneError) {
    TempFolder folder;
    WriteBytes(folder / "file", "not a folder");
    MemoryLog log;
    // A regular file stands where the folder would have to be, so neither the folder nor the
    // database can be created.
    SqlitePreferenceStore store(folder / "file" / "prefs.sqlite", log);
    EXPECT_TRUE(store.IsMemoryFallback());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(log.lines.size(), 1u);
    store.SetInt("Wallet", 4);
    EXPECT_EQ(store.GetInt("Wallet"), 4);
    // The fallback must leave the file that is in the way untouched.
    EXPECT_EQ(ReadBytes(folder / "file"), "not a folder");
}

} // namespace
} // namespace platform::test
