#pragma once

#include "platform/services/HttpResult.h"

#include <memory>

namespace platform {

// A handle on one GET request: cheap to copy, all copies see the same request. The result is valid once
// Done() is true. A default-constructed handle is a finished request that failed ("no request").
class HttpRequest {
  public:
    HttpRequest();

    bool Done() const { return state->done; }
    const HttpResult& Result() const { return state->result; }

    // For HttpClient implementations: a new pending request, and its completion.
    static HttpRequest Pending();
    void Finish(HttpResult result) const;

  private:
    struct State {
        bool done = false;
        HttpResult result;
    };
    explicit HttpRequest(std::shared_ptr<State> state) : state(std::move(state)) {}

    std::shared_ptr<State> state;
};

} // namespace platform
