// The SQLite store on a disk that fills up and is freed again, on files it cannot use, and with values
// in the file that the game never writes.

#include "TempFolder.h"
#include "platform/engine/Engine.h"
#include "platform/services/MemoryLog.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/SqlitePreferenceStore.h"

#include <atomic>
#include <climits>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <iterator>
#include <linux/fs.h>
#include <ostream>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::test {
namespace {

using platform::test::TempFolder;

// A file system whose writes fail with "disk full" while `full` is set: SQLite's default file system
// with every file's xWrite and xTruncate wrapped. It is the default while a test holds it.
class FillingDisk {
  public:
    // Static because SQLite takes plain function pointers: the wrappers capture nothing and have
    // no object to ask.
    static inline std::atomic<bool> full = false; // the checkpoint thread writes too

    // Starts from a copy of the default file system, so whatever is not replaced here, such as
    // deleting files or resolving paths, still runs the original functions. Registering it with 1
    // makes it the default, which a store opened afterwards by plain path picks up.
    FillingDisk() {
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "filling-disk";
        // SQLite allocates this many bytes for each open file: the wrapper's struct, then the room
        // the real file system asks for.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.xOpen = Open;
        sqlite3_vfs_register(&vfs, 1);
    }
    // Files opened through the wrapper must be closed by now, since their methods live here. Tests
    // therefore declare the disk before the store. The original becomes the default again before
    // the wrapper is unregistered.
    ~FillingDisk() {
        full = false;
        sqlite3_vfs_register(real, 1);
        sqlite3_vfs_unregister(&vfs);
    }
    // The registration belongs to one object; a copy's destructor would undo it while the first is
    // still in use.
    FillingDisk(const FillingDisk&) = delete;
    FillingDisk& operator=(const FillingDisk&) = delete;

  private:
    // SQLite sees this as a plain sqlite3_file, so base has to stay the first member for the casts
    // to hold.
    struct File {
        sqlite3_file base;
        sqlite3_file* real; // lives right after this struct
    };
    // Gets from the handle SQLite holds to the one the real file system knows. The wrappers pass
    // this on, never their own handle.
    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    // Opens the real file in the memory behind the wrapper, then puts the wrapper's methods in
    // front of it. The flags and the result pass through unchanged, so a full disk does not by
    // itself stop a file from being opened.
    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* wrapped = reinterpret_cast<File*>(file);
        wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
        const int result = real->xOpen(real, name, wrapped->real, flags, outFlags);
        // Null methods tell SQLite that there is nothing to close, so that state must be passed
        // on. If the real open did set methods, SQLite calls xClose even after an error, and the
        // wrapper is installed below.
        if (wrapped->real->pMethods == nullptr) {
            file->pMethods = nullptr;
            return result;
        }
        const sqlite3_io_methods& m = *wrapped->real->pMethods;
        methods.iVersion = std::min(m.iVersion, 2); // no memory-mapped reads: they would skip the wrapper
        methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
        methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return Real(f)->pMethods->xRead(Real(f), b, n, o);
        };
        // While full, nothing reaches the real file, not even part of the data. Reads, locks and
        // syncs still go through, so a store on a full disk can go on reading what it saved
        // earlier.
        methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            return full ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), b, n, o);
        };
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return full ? SQLITE_FULL : Real(f)->pMethods->xTruncate(Real(f), size);
        };
        methods.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Real(f)->pMethods->xFileSize(Real(f), size);
        };
        methods.xLock = [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); };
        methods.xUnlock = [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        };
        methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        // This is how a WAL database gets the index its connections share. A call that does not
        // ask to extend passes even on a full disk.
        methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            // A full disk cannot grow the shared-memory file either: a store opened then cannot map it.
            if (full && extend != 0) {
                return SQLITE_IOERR_SHMSIZE;
            }
            return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
        };
        methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        };
        methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        methods.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
        };
        file->pMethods = &methods;
        return result;
    }

    // The wrappers reach these without an object. SQLite keeps the addresses of vfs and methods,
    // so both must outlive every file opened through them.
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};
};

// What the file holds, read by a fresh store once the failing one is closed.
std::vector<PreferenceEntry> StoredEntries(const std::filesystem::path& path) {
    // A log of its own keeps this store's messages out of the lines the caller counts.
    MemoryLog log;
    SqlitePreferenceStore store(path, log);
    return store.All();
}

// One "key=value " per entry, with the trailing space, in the order of All(). The expected texts
// list keys in sorted order, for example "Username=Ann Wallet=100 ".
std::string Text(const std::vector<PreferenceEntry>& entries) {
    std::string text;
    for (const auto& e : entries) {
        text += e.key + "=" + e.valueText + " ";
    }
    return text;
}

// ---- Writes that fail: nothing reported is thrown away, and the log says what is not stored. ----

struct FailingWrites {
    // Also becomes the end of the test's name, so it must be unique within the suite and made of
    // letters and digits.
    std::string name;
    // gtest prints the case by its name, not as bytes.
    friend void PrintTo(const FailingWrites& value, std::ostream* out) { *out << value.name; }
    // Runs while the disk is full.
    std::function<void(PreferenceStore&)> whileFull;
    // Runs once the disk has been freed (or not, with `staysFull`); then the store closes.
    std::function<void(PreferenceStore&)> afterwards;
    // True leaves the disk full through the last Flush and the closing of the store, so the kept
    // values have no further chance.
    bool staysFull;
    std::string readsWhileFull;      // All() while full
    std::string storedAtTheEnd;      // the file's content after closing
    std::vector<std::string> logged; // "ERROR text" / "INFO text", each a part of one line, in order
};

class FailingStore : public ::testing::TestWithParam<FailingWrites> {};

// Saves two values, fills the disk, lets the case write, and compares what the store reads with
// what the file holds after closing. The inner block closes the store while the disk wrapper and
// the log still exist, as both are used until then.
TEST_P(FailingStore, KeepsUnsavedValuesAndRetriesThem) {
    const FailingWrites& c = GetParam();
    TempFolder folder;
    FillingDisk disk;
    const auto path = folder / "prefs.sqlite";
    MemoryLog log;
    {
        SqlitePreferenceStore store(path, log);
        // These two reach the file before the disk fills. They are what a case finds there when
        // everything later is lost: "Username=Ann Wallet=100 ".
        store.SetInt("Wallet", 100);
        store.SetString("Username", "Ann");
        FillingDisk::full = true;
        c.whileFull(store);
        EXPECT_EQ(Text(store.All()), c.readsWhileFull);
        // Each case overwrites or deletes Wallet while the disk is full, so the value in the file
        // is out of date in all of them.
        EXPECT_FALSE(store.IsStored("Wallet"));
        FillingDisk::full = c.staysFull;
        c.afterwards(store);
        store.Flush(); // at quit
    }
    // Needed for the cases that stay full: the fresh store that reads the result must be able to
    // open the file normally.
    FillingDisk::full = false;
    EXPECT_EQ(Text(StoredEntries(path)), c.storedAtTheEnd);
    // The exact count matters: thirty failed writes in a row may log one error, not thirty. It is
    // an ASSERT because the loop below indexes both lists.
    ASSERT_EQ(log.lines.size(), c.logged.size()) << (log.lines.empty() ? "" : log.lines.back().message);
    for (size_t i = 0; i < c.logged.size(); ++i) {
        const std::string line =
            (log.lines[i].level == LogLevel::Error ? "ERROR " : "INFO ") + log.lines[i].message;
        EXPECT_NE(line.find(c.logged[i]), std::string::npos) << line;
    }
}

// Thirty writes to two keys. The last values win, Wallet=115 and "My Money!"=15, so a later retry
// reports 2 changes rather than 30.
void FifteenCoins(PreferenceStore& store) {
    for (int coins = 101; coins <= 115; ++coins) {
        store.SetInt("Wallet", coins);
        store.SetInt("My Money!", coins - 100);
    }
}

// Names Wallet alone because the first write to fail is a single Wallet write; the failures after
// it add no line. The text in brackets is SQLite's own message for SQLITE_FULL.
const char* kFailed = "ERROR Preference store could not save Wallet (database or disk is full)";

// In each case the text read while full shows the kept values laid over the file, and the last
// text shows what reached it. The number of saved changes counts distinct keys: in the first case
// Wallet, "My Money!" and GiftTimer make 3, the last being the write that triggered the retry.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingStore,
    ::testing::Values(
        FailingWrites{"TheNextWriteStoresWhatWasKept",
                      FifteenCoins,
                      [](PreferenceStore& store) { store.SetFloat("GiftTimer", 3.5f); },
                      false,
                      "My Money!=15 Username=Ann Wallet=115 ",
                      "GiftTimer=3.5 My Money!=15 Username=Ann Wallet=115 ",
                      {kFailed, "INFO Preference store saved the 3 changes"}},
        FailingWrites{"QuitStoresWhatWasKept",
                      FifteenCoins,
                      [](PreferenceStore&) {},
                      false,
                      "My Money!=15 Username=Ann Wallet=115 ",
                      "My Money!=15 Username=Ann Wallet=115 ",
                      {kFailed, "INFO Preference store saved the 2 changes"}},
        FailingWrites{
            "ADiskThatStaysFullLosesThemAndSaysWhich",
            FifteenCoins,
            [](PreferenceStore& store) { store.SetInt("Wallet", 116); },
            true,
            "My Money!=15 Username=Ann Wallet=115 ",
            "Username=Ann Wallet=100 ",
            {kFailed, "ERROR Preference store could not save before quitting; lost: My Money!, Wallet"}},
        // A multi-key write on a full disk is kept whole, with the values kept before it, and stored in
        // the one transaction of the next retry, or lost whole.
        FailingWrites{
            "AFailedBatchIsStoredWholeByTheNextWrite",
            [](PreferenceStore& store) {
                // The error names the keys in the order of the batch. The Highscore write then
                // carries both along, which makes 3 changes.
                store.SetAll({{"Wallet", 125}, {"PendingReward", 0}});
            },
            [](PreferenceStore& store) { store.SetInt("Highscore", 3); },
            false,
            "PendingReward=0 Username=Ann Wallet=125 ",
            "Highscore=3 PendingReward=0 Username=Ann Wallet=125 ",
            {"ERROR Preference store could not save Wallet, PendingReward (database or disk is full)",
             "INFO Preference store saved the 3 changes"}},
        FailingWrites{"ABatchAfterKeptValuesIsStoredWithThemAtQuit",
                      [](PreferenceStore& store) {
                          store.SetInt("Wallet", 101);
                          // Replaces the kept 101, so Wallet counts once and quitting saves 2
                          // changes. The failure was already reported for the single write, so the
                          // batch logs nothing more.
                          store.SetAll({{"Wallet", 126}, {"PendingReward", 0}});
                      },
                      [](PreferenceStore&) {},
                      false,
                      "PendingReward=0 Username=Ann Wallet=126 ",
                      "PendingReward=0 Username=Ann Wallet=126 ",
                      {kFailed, "INFO Preference store saved the 2 changes"}},
        FailingWrites{"ABatchOnADiskThatStaysFullIsLostWhole",
                      [](PreferenceStore& store) {
                          store.SetAll({{"Wallet", 125}, {"PendingReward", 0}});
                      },
                      [](PreferenceStore& store) {
                          // Fails as well and takes the place of the kept 125 and 0. Neither key
                          // of either batch may reach the file, which stays at Wallet=100. The
                          // final error lists the lost keys sorted, not in batch order.
                          store.SetAll({{"Wallet", 150}, {"PendingReward", 25}});
                      },
                      true,
                      "PendingReward=0 Username=Ann Wallet=125 ",
                      "Username=Ann Wallet=100 ",
                      {"ERROR Preference store could not save Wallet, PendingReward",
                       "ERROR Preference store could not save before quitting; lost: PendingReward, Wallet"}},
        FailingWrites{"AResetThatFailedStillHappensFirst",
                      [](PreferenceStore& store) {
                          store.SetInt("Wallet", 101);
                          // Drops the kept Wallet=101 and has to be replayed before the writes
                          // that follow it. Were it forgotten, Username=Ann would survive in the
                          // file; were it replayed last, Highscore would vanish. The reset counts
                          // as a change of its own: reset, Highscore and Wallet=5 make 3.
                          store.DeleteAll();
                          store.SetInt("Highscore", 3);
                      },
                      [](PreferenceStore& store) { store.SetInt("Wallet", 5); },
                      false,
                      "Highscore=3 ",
                      "Highscore=3 Wallet=5 ",
                      {kFailed, "INFO Preference store saved the 3 changes"}},
        FailingWrites{"AResetOnAFullDiskReadsAsDone",
                      [](PreferenceStore& store) { store.DeleteAll(); },
                      [](PreferenceStore&) {},
                      false,
                      "",
                      "",
                      {"ERROR Preference store could not delete all values", "INFO Preference store saved"}}),
    [](const ::testing::TestParamInfo<FailingWrites>& info) { return info.param.name; });

// At quit the engine gives the store its last chance, after the quit hooks have written their own values.
class QuitWriter : public Component {
  protected:
    // Writes as late as a component can here, so the value is lost unless the store is flushed
    // after the hooks.
    void OnQuit() override { GetEngine().services.prefs->SetInt("Highscore", 7); }
};

// Notes the order of writes and flushes.
class RecordingStore : public MemoryPreferenceStore {
  public:
    std::vector<std::string> calls;
    void SetInt(const std::string& key, int value) override {
        calls.push_back("set " + key);
        MemoryPreferenceStore::SetInt(key, value);
    }
    // Records the call and does no more, as the test asks when the flush comes, not what it does.
    void Flush() override { calls.push_back("flush"); }
};

TEST(StoreAtQuit, TheEngineFlushesItAfterTheQuitHooks) {
    MemoryLog log;
    RecordingStore store;
    Engine engine(Engine::Options{}, log);
    engine.services.prefs = &store;
    engine.Root().CreateChild("Writer").Add<QuitWriter>();
    engine.Tick(0.02f);
    engine.RunQuitHooks();
    // The second call must add neither a write nor a flush to the list below.
    engine.RunQuitHooks(); // once only
    EXPECT_EQ(store.calls, (std::vector<std::string>{"set Highscore", "flush"}));
}

// ---- Files the store cannot use: left exactly as they are, and the session runs from memory. ----

struct UnusableFile {
    std::string name;
    // gtest prints the case by its name, not as bytes.
    friend void PrintTo(const UnusableFile& value, std::ostream* out) { *out << value.name; }
    // Puts the unusable thing at the path it is given. The parent folder already exists and the
    // path itself does not.
    std::function<void(const std::filesystem::path&)> make;
    bool needsNonRoot; // file permissions do not stop root
};

class UnusableStoreFile : public ::testing::TestWithParam<UnusableFile> {};

// Gives every name below the folder, with its size for a regular file, so a journal or other side
// file left next to the store shows up as well as a changed length. A file that cannot be opened
// counts as 0 bytes, as with NoPermission, both before and after.
std::string Listing(const std::filesystem::path& folder) {
    std::string names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        names += entry.path().filename().string() + " ";
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            names += std::to_string(std::string(std::istreambuf_iterator<char>(in), {}).size()) + " ";
        }
    }
    return names;
}

// Takes the listing before the store opens and again after it has closed, so anything created and
// left behind during opening, writing or flushing is noticed. The session itself must still read
// back its own writes.
TEST_P(UnusableStoreFile, IsLeftUntouchedAndTheStoreRunsFromMemory) {
    if (GetParam().needsNonRoot && geteuid() == 0) {
        GTEST_SKIP() << "running as root: permissions do not apply";
    }
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    GetParam().make(path);
    const std::string before = Listing(folder.path);

    MemoryLog log;
    {
        SqlitePreferenceStore store(path, log);
        EXPECT_TRUE(store.IsMemoryFallback());
        store.SetInt("Wallet", 4);
        EXPECT_EQ(store.GetInt("Wallet"), 4);
        store.Flush();
    }
    // One line for the whole session: neither the write nor the flush may complain again.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_NE(log.lines[0].message.find("left the file as it is; running from memory"), std::string::npos)
        << log.lines[0].message;
    EXPECT_EQ(Listing(folder.path), before);
    std::error_code ignored;
    // Gives the owner full rights again after NoPermission. With the error_code overload a failure
    // here does not throw.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableStoreFile,
    ::testing::Values(UnusableFile{"AFolder",
                                   [](const std::filesystem::path& path) {
                                       // SQLite cannot open a folder as a database. The note
                                       // inside shows that the folder is not emptied or replaced
                                       // to make room.
                                       std::filesystem::create_directories(path / "inside");
                                       std::ofstream(path / "inside" / "note") << "mine";
                                   },
                                   false},
                      UnusableFile{"NoPermission",
                                   [](const std::filesystem::path& path) {
                                       {
                                           // A real store with progress in it, closed by the end
                                           // of the block before its permissions go. It must not
                                           // be taken for damaged and replaced.
                                           MemoryLog log;
                                           SqlitePreferenceStore store(path, log);
                                           store.SetInt("Wallet", 900);
                                       }
                                       std::filesystem::permissions(path, std::filesystem::perms::none);
                                   },
                                   true},
                      UnusableFile{"OtherTablesOnly",
                                   [](const std::filesystem::path& path) {
                                       sqlite3* db = nullptr;
                                       sqlite3_open(path.string().c_str(), &db);
                                       // A valid SQLite database that belongs to something else.
                                       // Opening it succeeds, so the store has to look at the
                                       // tables before it adds its own.
                                       sqlite3_exec(db, "CREATE TABLE photos (name TEXT, data BLOB)", nullptr,
                                                    nullptr, nullptr);
                                       sqlite3_close(db);
                                   },
                                   false},
                      UnusableFile{"TablesOfAnotherProgram",
                                   [](const std::filesystem::path& path) {
                                       sqlite3* db = nullptr;
                                       sqlite3_open(path.string().c_str(), &db);
                                       // The table has the store's name but not its key, type and
                                       // value columns, so checking the name alone would not be
                                       // enough.
                                       sqlite3_exec(db, "CREATE TABLE preferences (name TEXT, data BLOB)",
                                                    nullptr, nullptr, nullptr);
                                       sqlite3_close(db);
                                   },
                                   false}),
    [](const ::testing::TestParamInfo<UnusableFile>& info) { return info.param.name; });

// ---- Stores that can be read and not written: the player keeps their progress for the session. ----

struct UnwritableMedium {
    std::string name;
    // gtest prints the case by its name, not as bytes.
    friend void PrintTo(const UnwritableMedium& value, std::ostream* out) { *out << value.name; }
    // Makes the store at the path unwritable; false when this machine cannot (the case is then skipped).
    std::function<bool(const std::filesystem::path&)> lock;
    // Makes it writable again.
    std::function<void(const std::filesystem::path&)> unlock;
};

class UnwritableStore : public ::testing::TestWithParam<UnwritableMedium> {};

// Compares contents where Listing compares sizes: SQLite can change a page without changing the
// length of the file.
std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The immutable attribute stops root too, where the file system and the process's rights allow it.
bool SetImmutable(const std::filesystem::path& path, bool on) {
    // Opening for reading is enough to change the attributes, and it still works once the file is
    // immutable, when opening for writing would fail.
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    // Reads the present attributes first and changes one bit, so the others stay as they were. If
    // the read fails, the && below keeps the zero in flags from being written over them.
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

// Goes through three sessions on one file: one that fills it, one that finds it unwritable to the
// end, and one that sees it become writable halfway. The wrapped disk is in place for every
// medium, but only FullDiskAtStart fills it.
TEST_P(UnwritableStore, IsReadForTheSessionAndKeepsWritesInMemory) {
    TempFolder folder;
    FillingDisk disk;
    const auto path = folder / "prefs.sqlite";
    {
        MemoryLog log;
        SqlitePreferenceStore store(path, log);
        store.SetAll({{"Wallet", 600}, {"PlayerID", 1}, {"Username", "Ada"}});
    }
    // A medium that cannot be made on this machine is skipped rather than failed.
    if (!GetParam().lock(path)) {
        GTEST_SKIP() << GetParam().name << " cannot be made here";
    }
    const std::string before = Bytes(path);
    MemoryLog log;
    {
        SqlitePreferenceStore store(path, log);
        EXPECT_TRUE(store.IsReadOnly());
        // Read-only is not the memory fallback: the saved values are still read from the file, and
        // new ones are laid over them in memory.
        EXPECT_FALSE(store.IsMemoryFallback());
        EXPECT_FALSE(store.KeepsProgress());
        EXPECT_EQ(Text(store.All()), "PlayerID=1 Username=Ada Wallet=600 ");
        store.SetInt("Wallet", 630);
        store.SetAll({{"Wallet", 640}, {"Highscore", 12}});
        // The batch came after the single write of 630, so its value wins.
        EXPECT_EQ(store.GetInt("Wallet"), 640);
        EXPECT_EQ(store.GetInt("Highscore"), 12);
        EXPECT_FALSE(store.IsStored("Wallet"));
        // Tries the file again and must fail without a second log line, as must the flush; the
        // count below allows one for the whole session.
        store.Checkpoint(); // a scene load: still unwritable
        store.Flush();      // quit
    }
    ASSERT_EQ(log.lines.size(), 1u) << log.Texts().back();
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_NE(log.lines[0].message.find("cannot be written"), std::string::npos) << log.lines[0].message;
    EXPECT_NE(log.lines[0].message.find("opened it read-only; progress of this session is kept in memory and "
                                        "will not be saved"),
              std::string::npos)
        << log.lines[0].message;
    EXPECT_EQ(Bytes(path), before);

    // Once the medium can be written again, the next scene load stores what was kept.
    log.lines.clear();
    {
        // Opened while the medium is still locked, so this store too starts read-only and keeps
        // 650 in memory until the checkpoint.
        SqlitePreferenceStore store(path, log);
        store.SetInt("Wallet", 650);
        GetParam().unlock(path);
        // The open store must notice by itself that the medium has changed, without being closed
        // and opened again.
        store.Checkpoint();
        EXPECT_TRUE(store.KeepsProgress());
        EXPECT_TRUE(store.IsStored("Wallet"));
    }
    // Wallet is 650, and there is no Highscore: the 640 and 12 of the session before were kept in
    // memory and ended with it.
    EXPECT_EQ(Text(StoredEntries(path)), "PlayerID=1 Username=Ada Wallet=650 ");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "can be written again")) << log.Texts().back();
}

// For the full disk, lock returns the value of its assignment, which is true, so that case is
// never skipped. There the file keeps its permissions and it is the wrapper that refuses to write.
INSTANTIATE_TEST_SUITE_P(
    Media, UnwritableStore,
    ::testing::Values(UnwritableMedium{"FullDiskAtStart",
                                       [](const std::filesystem::path&) { return FillingDisk::full = true; },
                                       [](const std::filesystem::path&) { FillingDisk::full = false; }},
                      UnwritableMedium{
                          "ImmutableFile",
                          [](const std::filesystem::path& path) { return SetImmutable(path, true); },
                          [](const std::filesystem::path& path) { SetImmutable(path, false); }},
                      UnwritableMedium{"ReadOnlyPermissions",
                                       [](const std::filesystem::path& path) {
                                           namespace fs = std::filesystem;
                                           // Returning false makes the test skip the case.
                                           if (geteuid() == 0) {
                                               return false; // permissions do not stop root
                                           }
                                           fs::permissions(path, fs::perms::owner_read);
                                           // The folder is locked too, because SQLite creates side
                                           // files next to the database. The exec bit stays so
                                           // that the file in it can still be reached and read.
                                           fs::permissions(path.parent_path(),
                                                           fs::perms::owner_read | fs::perms::owner_exec);
                                           return true;
                                       },
                                       [](const std::filesystem::path& path) {
                                           namespace fs = std::filesystem;
                                           // The folder needs its write permission back as well as
                                           // the file, for the same side files.
                                           fs::permissions(path.parent_path(), fs::perms::owner_all);
                                           fs::permissions(path,
                                                           fs::perms::owner_read | fs::perms::owner_write);
                                       }}),
    [](const ::testing::TestParamInfo<UnwritableMedium>& info) { return info.param.name; });

// ---- Values in the file that the game never writes. ----

struct StrangeValue {
    std::string name;
    // gtest prints the case by its name, not as bytes.
    friend void PrintTo(const StrangeValue& value, std::ostream* out) { *out << value.name; }
    int type;        // the store's tag: 0 int, 1 float, 2 string
    // Pasted into the statement as it stands, so a text value brings its own quotes, as in '12'.
    std::string sql; // the value as an SQL literal
    int asInt;
    float asFloat;
    // The value part alone; the test puts "Key=" in front of it.
    std::string listed; // All()'s text, "" when the key is not listed
};

class StrangeStoredValue : public ::testing::TestWithParam<StrangeValue> {};

// Lets the store create its table, adds a row behind its back through plain SQLite, and reads it
// with a new store. The ordinary key Other must still be listed beside the strange one.
TEST_P(StrangeStoredValue, ReadsAsTheKeysDefault) {
    const StrangeValue& c = GetParam();
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    {
        MemoryLog log;
        SqlitePreferenceStore store(path, log);
        store.SetInt("Other", 1);
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.string().c_str(), &db);
    // The tag and the value are chosen separately, so a row can claim one type and hold another,
    // which the store's own setters have no reason to produce.
    const std::string sql = "INSERT INTO preferences (key, type, value) VALUES ('Key', " +
                            std::to_string(c.type) + ", " + c.sql + ")";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    MemoryLog log;
    SqlitePreferenceStore store(path, log);
    // The tag decides which getter answers: in IntAsFloat the row holds 3 under the float tag, so
    // GetFloat gives 3 and GetInt still gives 0.
    EXPECT_EQ(store.GetInt("Key"), c.asInt);
    EXPECT_EQ(store.GetFloat("Key"), c.asFloat);
    EXPECT_EQ(Text(store.All()), "Key=" + c.listed + " Other=1 ");
    // A strange value is passed over silently; it is not reported as an error of the store.
    EXPECT_TRUE(log.lines.empty());
}

// 1099511627776 is 2 to the power 40, too large for a 32-bit int, and 1e300 is far beyond the
// largest float, about 3.4e38; both read as 0. INT_MAX marks the edge that must still be accepted.
// Text is not parsed, so '12' and '0.5' also read as 0, while a whole number under the float tag
// is fine.
INSTANTIATE_TEST_SUITE_P(
    Values, StrangeStoredValue,
    ::testing::Values(StrangeValue{"SixtyFourBitInt", 0, "1099511627776", 0, 0.0f, "0"},
                      StrangeValue{"NegativeSixtyFourBitInt", 0, "-9223372036854775808", 0, 0.0f, "0"},
                      StrangeValue{"HugeRealAsInt", 0, "1e300", 0, 0.0f, "0"},
                      StrangeValue{"TextAsInt", 0, "'12'", 0, 0.0f, "0"},
                      StrangeValue{"LargestInt", 0, "2147483647", INT_MAX, 0.0f, "2147483647"},
                      StrangeValue{"HugeRealAsFloat", 1, "1e300", 0, 0.0f, "0"},
                      StrangeValue{"IntAsFloat", 1, "3", 0, 3.0f, "3"},
                      StrangeValue{"TextAsFloat", 1, "'0.5'", 0, 0.0f, "0"}),
    [](const ::testing::TestParamInfo<StrangeValue>& info) { return info.param.name; });

} // namespace
} // namespace platform::test
