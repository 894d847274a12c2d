#pragma once
// The copies a picture's first smooth draw makes (PremultipliedCache: its premultiplied twin,
// or the reduced copy of a picture drawn small) made ahead on the decode pool while a fade
// still shows the outgoing scene, so that the incoming scene's first frame finds them made
// instead of making a few large ones at once. The copies are the same bytes whoever makes
// them; a guess the drawing does not use costs only a worker's time.
#include <future>
#include <set>
#include <vector>

#include "core/Ref.h"
#include "core/Types.h"
#include "render/Texture.h"

namespace gust {

class Node;

class DrawingWarmUp {
public:
    DrawingWarmUp() = default;
    ~DrawingWarmUp();  // waits for the copies still being made
    DrawingWarmUp(const DrawingWarmUp&) = delete;
    DrawingWarmUp& operator=(const DrawingWarmUp&) = delete;

    // Game thread: hands the pictures of `root`'s visible sprites that are decoded by now to
    // the pool, each once; call again on later frames for the rest. `toSurface` maps design
    // points to surface pixels, as when the scene is drawn.
    void prepare(Node* root, const AffineTransform& toSurface);

private:
    void visit(Node* node, const AffineTransform& parent);
    void prepareTexture(Texture* texture, const AffineTransform& texelsToPixels);

    std::set<const Texture*> handled_;
    struct Job {
        RefPtr<Texture> texture;  // released on the game thread, once the copy is made
        std::future<void> made;
    };
    std::vector<Job> jobs_;
};

}  // namespace gust
