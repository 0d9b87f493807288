/*
 * Creates and completes the state that copies of a request handle share.
 */
#include "platform/services/HttpRequest.h"

namespace platform {

HttpRequest::HttpRequest() : state(std::make_shared<State>()) {
    state->done = true;
    state->result.isNetworkError = true;
    state->result.error = "no request";
}

HttpRequest HttpRequest::Pending() {
    return HttpRequest(std::make_shared<State>());
}

// Const because it changes the shared state, not the handle.
void HttpRequest::Finish(HttpResult result) const {
    state->result = std::move(result);
    state->done = true;
}

} // namespace platform
