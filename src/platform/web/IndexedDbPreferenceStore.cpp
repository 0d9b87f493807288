/*
 * Keeps preferences in memory and mirrors each change to the page's IndexedDB script. The
 * constructor copies the entries the page has loaded into `memory`, which then answers the reads.
 * Each setter changes `memory` first and then calls Write, which collects a batch on the browser's
 * side and commits it in one go. What that side reports comes back as queued log lines, which
 * TakeNews empties into the log.
 */
#include "platform/web/IndexedDbPreferenceStore.h"

#include "platform/web/internal/BrowserText.h"

#include <cmath>
#include <emscripten.h>

// clang-format off
EM_JS(int, VelmoraPrefsOpenError, (), {
    return Module.velmoraHand(Module.velmoraPrefs.openError);
});
EM_JS(int, VelmoraPrefsLoadedCount, (), {
    return Module.velmoraPrefs.loadedKeys.length;
});
// The key of loaded entry `index` handed over; its type (0 int, 1 float, 2 string) returned in `type`
// and a number's value in `number`.
EM_JS(int, VelmoraPrefsLoaded, (int index, int* type, double* number), {
    const key = Module.velmoraPrefs.loadedKeys[index];
    const value = Module.velmoraPrefs.values.get(key);
    HEAP32[type >> 2] = value.t;
    HEAPF64[number >> 3] = value.t === 2 ? 0 : value.v;
    return Module.velmoraHand(key);
});
EM_JS(int, VelmoraPrefsLoadedText, (int index), {
    const key = Module.velmoraPrefs.loadedKeys[index];
    return Module.velmoraHand(Module.velmoraPrefs.values.get(key).v);
});
EM_JS(void, VelmoraPrefsForgetLoaded, (), {
    Module.velmoraPrefs.loadedKeys = [];
});
EM_JS(void, VelmoraPrefsBegin, (), {
    Module.velmoraPrefs.batch = [];
});
EM_JS(void, VelmoraPrefsAddNumber, (const char* key, int type, double value), {
    Module.velmoraPrefs.batch.push({key: UTF8ToString(key), t: type, v: value});
});
// The slice copies the bytes out of the WebAssembly heap, so the batch stays valid after the
// caller's string is gone. The length is passed along, so a text with a zero byte inside is kept
// whole, whereas a key ends at its first zero byte.
EM_JS(void, VelmoraPrefsAddText, (const char* key, const char* text, int length), {
    Module.velmoraPrefs.batch.push({key: UTF8ToString(key), t: 2, v: HEAPU8.slice(text, text + length)});
});
// Takes the batch that VelmoraPrefsBegin opened and the Add calls filled; after it, a new Begin
// must come before the next Add.
EM_JS(void, VelmoraPrefsCommit, (int clear), {
    const batch = Module.velmoraPrefs.batch;
    Module.velmoraPrefs.batch = null;
    Module.velmoraPrefs.write(batch, clear !== 0);
});
EM_JS(int, VelmoraPrefsIsStored, (const char* key), {
    return Module.velmoraPrefs.isStored(UTF8ToString(key)) ? 1 : 0;
});
// The next log line from the browser's side handed over, with its level in `error`; -1 when none is left.
EM_JS(int, VelmoraPrefsNews, (int* error), {
    const item = Module.velmoraPrefs.news.shift();
    if (!item) {
        return -1;
    }
    HEAP32[error >> 2] = item[0] === "error" ? 1 : 0;
    return Module.velmoraHand(item[1]);
});
// clang-format on

namespace platform {

namespace {

// A stored int the game never wrote (a fraction, beyond 32 bits) reads 0, as on the desktop.
int StoredInt(double value) {
    // The range is checked before the cast, because converting a double outside int's range is
    // undefined. So 2.5 and 3000000000 read 0, and 2147483647 is kept.
    if (!std::isfinite(value) || value != std::floor(value) || value < -2147483648.0 ||
        value > 2147483647.0) {
        return 0;
    }
    return static_cast<int>(value);
}

float StoredFloat(double value) {
    // The limit is the largest finite float. A finite 1e39 reads 0, while infinities and NaN skip
    // the test and pass through the cast.
    return std::isfinite(value) && std::fabs(value) > 3.4028234663852886e38 ? 0.0f
                                                                            : static_cast<float>(value);
}

} // namespace

IndexedDbPreferenceStore::IndexedDbPreferenceStore(Log& log) : log(log) {
    if (const std::string error = TakeBrowserText(VelmoraPrefsOpenError()); !error.empty()) {
        // Construction goes on after this; the setters still call Write, and only the flag and the
        // log line tell the difference.
        memoryFallback = true;
        log.Error("Preference store IndexedDB could not be opened (" + error +
                  "): running from memory, progress of this session will not be saved");
    }
    const int count = VelmoraPrefsLoadedCount();
    for (int i = 0; i < count; ++i) {
        int type = 0;
        double number = 0.0;
        const std::string key = TakeBrowserText(VelmoraPrefsLoaded(i, &type, &number));
        // Filled through `memory` directly, not through this class's setters, which would write
        // every loaded entry back to the database.
        if (type == 0) {
            memory.SetInt(key, StoredInt(number));
        } else if (type == 1) {
            memory.SetFloat(key, StoredFloat(number));
        } else {
            // A string's value needs a second call, since the first one hands over only the key
            // and sets `number` to 0.
            memory.SetString(key, TakeBrowserText(VelmoraPrefsLoadedText(i)));
        }
    }
    // Only after the loop, as both load calls find their entry by its index in this list. The
    // values themselves stay on the browser's side.
    VelmoraPrefsForgetLoaded();
    TakeNews();
}

void IndexedDbPreferenceStore::SetInt(const std::string& key, int value) {
    // Memory comes first, so a read right after sees the new value whatever becomes of the
    // transaction.
    memory.SetInt(key, value);
    Write({{key, value}}, false);
}

void IndexedDbPreferenceStore::SetFloat(const std::string& key, float value) {
    memory.SetFloat(key, value);
    Write({{key, value}}, false);
}

void IndexedDbPreferenceStore::SetString(const std::string& key, const std::string& value) {
    memory.SetString(key, value);
    Write({{key, value}}, false);
}

void IndexedDbPreferenceStore::SetAll(const PreferenceValues& values) {
    memory.SetAll(values);
    Write(values, false);
}

void IndexedDbPreferenceStore::DeleteAll() {
    memory.DeleteAll();
    // No values and the clear flag: the batch is empty and the commit only wipes the store.
    Write({}, true);
}

void IndexedDbPreferenceStore::Flush() {
    Write({}, false); // an empty transaction still carries every retry
    TakeNews();
}

// Asks the browser's side, not `memory`, which holds a value as soon as it is set.
bool IndexedDbPreferenceStore::IsStored(const std::string& key) {
    TakeNews();
    return VelmoraPrefsIsStored(key.c_str()) != 0;
}

// Begin, Add and Commit run in this order within one call, since they share a single batch on the
// browser's side.
void IndexedDbPreferenceStore::Write(const PreferenceValues& values, bool clear) {
    TakeNews();
    VelmoraPrefsBegin();
    for (const auto& [key, value] : values) {
        // The type numbers must match what the constructor reads: 0 int, 1 float, and 2 for text,
        // set inside VelmoraPrefsAddText. A double holds every int and float exactly, so numbers
        // come back unchanged.
        if (const int* number = std::get_if<int>(&value)) {
            VelmoraPrefsAddNumber(key.c_str(), 0, *number);
        } else if (const float* real = std::get_if<float>(&value)) {
            VelmoraPrefsAddNumber(key.c_str(), 1, *real);
        } else {
            const std::string& text = std::get<std::string>(value);
            VelmoraPrefsAddText(key.c_str(), text.data(), static_cast<int>(text.size()));
        }
    }
    VelmoraPrefsCommit(clear ? 1 : 0);
}

void IndexedDbPreferenceStore::TakeNews() {
    int error = 0;
    // Zero is a valid result, an empty line; only a negative one ends the loop. Each text is taken
    // before the next is asked for.
    for (int length = VelmoraPrefsNews(&error); length >= 0; length = VelmoraPrefsNews(&error)) {
        const std::string line = TakeBrowserText(length);
        if (error != 0) {
            log.Error(line);
        } else {
            log.Info(line);
        }
    }
}

} // namespace platform
