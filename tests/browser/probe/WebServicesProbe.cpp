// A page that drives the web services from the browser tests: the preference store and the fetch
// client, each call a function the test evaluates in the page (Module._Probe...). Log lines go to the
// console as "INFO ..." and "ERROR ...".
#include "platform/web/FetchHttpClient.h"
#include "platform/web/IndexedDbPreferenceStore.h"

#include <cstdio>
#include <emscripten.h>
#include <map>
#include <memory>
#include <string>

namespace {

class ConsoleLog : public platform::Log {
  public:
    void Info(std::string_view message) override {
        std::printf("INFO %.*s\n", int(message.size()), message.data());
    }
    void Error(std::string_view message) override {
        std::printf("ERROR %.*s\n", int(message.size()), message.data());
    }
};

ConsoleLog log;
std::unique_ptr<platform::IndexedDbPreferenceStore> store;
std::unique_ptr<platform::FetchHttpClient> http;
std::map<int, platform::HttpRequest> requests;
std::string reply; // what the last call hands back

const char* Hand(std::string text) {
    reply = std::move(text);
    return reply.c_str();
}

std::variant<int, float, std::string> Value(const char* type, const char* text) {
    const std::string kind = type;
    if (kind == "int") {
        return std::stoi(text);
    }
    if (kind == "float") {
        return std::stof(text);
    }
    return std::string(text);
}

} // namespace

extern "C" {

// type "int", "float" or "string"; `text` the value.
EMSCRIPTEN_KEEPALIVE void ProbeSet(const char* key, const char* type, const char* text) {
    std::visit(
        [key](auto value) {
            using T = decltype(value);
            if constexpr (std::is_same_v<T, int>) {
                store->SetInt(key, value);
            } else if constexpr (std::is_same_v<T, float>) {
                store->SetFloat(key, value);
            } else {
                store->SetString(key, value);
            }
        },
        Value(type, text));
}

// Adds one key to the SetAll that ProbeSetAllCommit writes.
platform::PreferenceValues batch;
EMSCRIPTEN_KEEPALIVE void ProbeSetAllAdd(const char* key, const char* type, const char* text) {
    batch.emplace_back(key, Value(type, text));
}
EMSCRIPTEN_KEEPALIVE void ProbeSetAllCommit() {
    store->SetAll(batch);
    batch.clear();
}

EMSCRIPTEN_KEEPALIVE void ProbeDeleteAll() {
    store->DeleteAll();
}

EMSCRIPTEN_KEEPALIVE void ProbeFlush() {
    store->Flush();
}

EMSCRIPTEN_KEEPALIVE int ProbeIsStored(const char* key) {
    return store->IsStored(key) ? 1 : 0;
}

// Every entry as "key=type:value" lines, sorted by key.
EMSCRIPTEN_KEEPALIVE const char* ProbeAll() {
    std::string out;
    for (const auto& entry : store->All()) {
        out += entry.key + "=" + std::string(platform::PreferenceTypeName(entry.type)) + ":" +
               entry.valueText + "\n";
    }
    return Hand(out);
}

EMSCRIPTEN_KEEPALIVE int ProbeGet(const char* url) {
    static int next = 1;
    requests.emplace(next, http->Get(url));
    return next++;
}

// "pending", or "network|http|ok STATUS ERROR\nBODY".
EMSCRIPTEN_KEEPALIVE const char* ProbeResult(int id) {
    http->Poll();
    const platform::HttpRequest& request = requests.at(id);
    if (!request.Done()) {
        return Hand("pending");
    }
    const platform::HttpResult& result = request.Result();
    const char* kind = result.isNetworkError ? "network" : result.isHttpError ? "http" : "ok";
    return Hand(std::string(kind) + " " + std::to_string(result.status) + " " + result.error + "\n" +
                result.text);
}

} // extern "C"

int main() {
    store = std::make_unique<platform::IndexedDbPreferenceStore>(log);
    http = std::make_unique<platform::FetchHttpClient>(
        platform::FetchHttpOptions{std::chrono::milliseconds(1000), std::chrono::milliseconds(2000), 64});
    std::printf("INFO Probe ready\n");
    return 0;
}
