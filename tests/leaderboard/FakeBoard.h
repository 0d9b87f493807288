/*
 * Get logs a URL and queues the request it hands back; a later Poll settles the queue, giving hold
 * and then intercept their say before Answer serves the URL. Answer parses the path, reads or
 * changes entries, and builds list replies from Ranking and Line, so replies reflect the board as
 * it stands at Poll, not at Get. Tests drive it through the public fields and read back entries,
 * requests and Writes.
 */
#pragma once

// An HttpClient that answers the leaderboard's requests from a board held in memory, one tick after each
// request, so tests can watch the client's conversation and change the board between its steps.

#include "platform/services/HttpClient.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velmora::test {

class FakeBoard : public platform::HttpClient {
  public:
    struct Entry {
        int score = 0;
        std::string name;
    };

    std::string base = "http://board.test/";
    std::string publicCode = "pub";
    std::string privateCode = "priv";
    // Keyed by player key. The map's ascending order is what lets Ranking settle equal scores by
    // lower key.
    std::map<int, Entry> entries;
    // URLs in the order Get received them, held and intercepted ones included. Nothing here
    // empties the list, so a test that loops over cases clears it itself.
    std::vector<std::string> requests;
    // Called with each request before it is answered; may change the board or return a reply of its own.
    std::function<bool(const std::string& url, platform::HttpResult& reply)> intercept;
    // Requests for which this is true stay pending.
    std::function<bool(const std::string& url)> hold;

    platform::HttpRequest Get(const std::string& url) override {
        requests.push_back(url);
        platform::HttpRequest request = platform::HttpRequest::Pending();
        pending.emplace_back(url, request);
        return request;
    }

    void Poll() override {
        // The queue is moved out before the loop because held requests are appended to pending
        // during it, and so is anything requested while a reply is delivered; those wait for the
        // next Poll.
        auto due = std::move(pending);
        pending.clear();
        for (auto& [url, request] : due) {
            // A held request is asked about again at each Poll, so clearing hold lets it be
            // answered later.
            if (hold && hold(url)) {
                pending.emplace_back(url, request);
                continue;
            }
            platform::HttpResult reply;
            // A reply filled in by intercept counts only when it returns true; on false, Answer
            // overwrites it.
            if (!intercept || !intercept(url, reply)) {
                reply = Answer(url);
            }
            request.Finish(reply);
        }
    }

    // Keys in rank order: higher scores first, then lower keys.
    std::vector<int> Ranking() const {
        std::vector<int> keys;
        for (const auto& [key, entry] : entries) {
            keys.push_back(key);
        }
        // The sort must be stable to keep ties in key order: scores 10, 30, 10 under keys 1, 2, 3
        // give 2, 1, 3.
        std::stable_sort(keys.begin(), keys.end(),
                         [this](int a, int b) { return entries.at(a).score > entries.at(b).score; });
        return keys;
    }

    // The last field is the rank counted from 0, so the leader's line ends in "|0". The key must
    // be on the board, since at() throws otherwise.
    std::string Line(int key) const {
        const std::vector<int> ranking = Ranking();
        const auto rank = std::find(ranking.begin(), ranking.end(), key) - ranking.begin();
        const Entry& e = entries.at(key);
        return std::to_string(key) + "|" + std::to_string(e.score) + "|0|" + e.name + "|t|" +
               std::to_string(rank) + "\n";
    }

    int Writes() const {
        // Counts writes asked for, whether or not they changed the board.
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const std::string& url) {
            return url.find("/add/") != std::string::npos;
        }));
    }

  private:
    platform::HttpResult Answer(const std::string& url) {
        const auto ok = [](std::string text) {
            return platform::HttpResult{false, false, 200, "", std::move(text)};
        };
        if (url.rfind(base, 0) != 0) {
            return {true, false, 0, "could not resolve host", ""};
        }
        const std::string path = url.substr(base.size());
        const std::string readPrefix = publicCode + "/pipe/";
        const std::string getPrefix = publicCode + "/pipe-get/";
        const std::string addPrefix = privateCode + "/add/";
        if (path.rfind(readPrefix, 0) == 0) {
            const std::string count = path.substr(readPrefix.size());
            // No count means the whole list: "pub/pipe/" returns every entry, "pub/pipe/10" at
            // most ten.
            const std::size_t limit = count.empty() ? entries.size() : std::stoul(count);
            std::string text;
            const std::vector<int> ranking = Ranking();
            for (std::size_t i = 0; i < ranking.size() && i < limit; ++i) {
                text += Line(ranking[i]);
            }
            return ok(text);
        }
        if (path.rfind(getPrefix, 0) == 0) {
            const int key = std::stoi(path.substr(getPrefix.size()));
            // An unknown key is answered with status 200 and an empty body, not an error.
            return ok(entries.contains(key) ? Line(key) : "");
        }
        if (path.rfind(addPrefix, 0) == 0) {
            // key/score/0/name; the name is taken as sent (escaped), which is enough to compare it.
            std::vector<std::string> parts;
            std::string rest = path.substr(addPrefix.size());
            // "4/0/0/Ann+Lee" splits into 4, 0 and 0, leaving "Ann+Lee" in rest.
            for (int i = 0; i < 3; ++i) {
                const std::size_t slash = rest.find('/');
                parts.push_back(rest.substr(0, slash));
                rest = rest.substr(slash + 1);
            }
            const int key = std::stoi(parts[0]);
            Entry& e = entries[key];
            // A write can raise a score but not lower it: posting 0 over 30 keeps 30, while the
            // name is still replaced.
            e.score = std::max(e.score, std::stoi(parts[1]));
            e.name = Unescape(rest);
            return ok("OK\n");
        }
        return {false, true, 404, "HTTP error 404", "not found"};
    }

    // Turns '+' into a space and %XX into one byte, so "Jos%c3%a9" gives the two UTF-8 bytes of é.
    // A '%' with fewer than two characters after it is copied as it is.
    static std::string Unescape(const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+') {
                out += ' ';
            } else if (text[i] == '%' && i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    std::vector<std::pair<std::string, platform::HttpRequest>> pending;
};

} // namespace velmora::test
