// Anchors the game library so it links before any subsystem has sources.
namespace velmora {
int gameLibraryAnchor = 0;
}
