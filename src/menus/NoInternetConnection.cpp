#include "menus/NoInternetConnection.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<NoInternetConnection> registration{"NoInternetConnection"};
} // namespace

void NoInternetConnection::ShowPanel() {}

} // namespace velmora
