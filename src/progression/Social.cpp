#include "progression/Social.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<Social> registration{"Social", [](auto& t) {
                                                      t.Field("facebookMark", &Social::facebookMark);
                                                      t.Field("twitterMark", &Social::twitterMark);
                                                      t.Field("instagramMark", &Social::instagramMark);
                                                      t.Op("OpenFacebook", &Social::OpenFacebook);
                                                      t.Op("OpenTwitter", &Social::OpenTwitter);
                                                      t.Op("OpenInstagram", &Social::OpenInstagram);
                                                      t.Op("GetReward", &Social::GetReward);
                                                  }};
} // namespace

void Social::OnStart() {}
void Social::OpenFacebook() {}
void Social::OpenTwitter() {}
void Social::OpenInstagram() {}
void Social::GetReward(int /*n*/) {}

} // namespace velmora
