#pragma once

#include "platform/services/Log.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/PreferenceStore.h"

namespace platform {

// The preference store of the browser build: every key in the page's IndexedDB database "velmora"
// (object store "prefs"), read whole into memory before main starts (the page waits for it), so reads
// never wait. Each Set, SetAll and DeleteAll is one IndexedDB transaction, issued and committed before it
// returns: IndexedDB applies a transaction whole or not at all, which keeps SetAll's all-or-none
// guarantee, and transactions apply in the order they were made.
//
// Durability: a returned Set survives a reload or a closed tab at any moment, since the browser already
// holds the committed transaction; it survives the browser being killed once the transaction has
// completed (a few milliseconds later; the browser writes it to the operating system without an
// fsync, like the desktop store), and a power loss only once the browser has flushed.
//
// A database the page cannot open (private mode, storage disabled, no answer within 5 s) leaves the store
// in memory for the session with one ERROR line, as on the desktop. A transaction that fails (quota)
// keeps its values in memory; every later write retries them first, Flush once more, and one ERROR line
// says when writing starts to fail and one INFO line when everything is stored again.
class IndexedDbPreferenceStore : public PreferenceStore {
  public:
    explicit IndexedDbPreferenceStore(Log& log);

    int GetInt(const std::string& key) override { return memory.GetInt(key); }
    float GetFloat(const std::string& key) override { return memory.GetFloat(key); }
    std::string GetString(const std::string& key) override { return memory.GetString(key); }

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetAll(const PreferenceValues& values) override;

    bool HasKey(const std::string& key) override { return memory.HasKey(key); }
    void DeleteAll() override;
    std::vector<PreferenceEntry> All() override { return memory.All(); }

    void Checkpoint() override { TakeNews(); }
    void Flush() override;
    bool IsStored(const std::string& key) override;

    bool IsMemoryFallback() const { return memoryFallback; }

  private:
    // One transaction of `values`, after a clear of the whole store when `clear`.
    void Write(const PreferenceValues& values, bool clear);
    // Logs what the browser's side has reported since the last call.
    void TakeNews();

    Log& log;
    MemoryPreferenceStore memory;
    bool memoryFallback = false;
};

} // namespace platform
