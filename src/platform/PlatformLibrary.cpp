// Anchors the engine library so it links before any module has sources.
namespace platform {
int platformLibraryAnchor = 0;
}
