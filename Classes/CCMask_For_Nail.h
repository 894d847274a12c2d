#pragma once
// Draws two nodes into a window-size picture and cuts a hole in it in the shape of a mask
// sprite: wherever the mask is opaque, the result turns transparent (softly at soft edges).
// The decoration phase lays it over its paint canvas so that paint shows only inside the kite.
#include "core/Node.h"

namespace gust {
class RenderTarget;
class Sprite;
}  // namespace gust

class CCMask_For_Nail : public gust::Node {
public:
    // The third node is not used.
    static CCMask_For_Nail* createMaskForObject(gust::Node* object, gust::Node* secondObject,
                                                gust::Node* unused, gust::Sprite* mask);
    bool initWithObject(gust::Node* object, gust::Node* secondObject, gust::Node* unused,
                        gust::Sprite* mask);
    ~CCMask_For_Nail() override;

    // Redraws the result on a transparent picture.
    void mask();
    void maskWithClear(float r, float g, float b, float a);
    // Redraws over what the result already holds.
    void maskWithoutClear();
    // Cuts the mask's shape out of the current result once more.
    void reDrawMask();

    virtual gust::RenderTarget* getMasked() const { return masked_; }
    virtual void setMasked(gust::RenderTarget* masked);

private:
    void drawObjects();
    void cutHole();

    gust::Sprite* mask_ = nullptr;
    gust::Node* object_ = nullptr;
    gust::Node* secondObject_ = nullptr;
    gust::RenderTarget* masked_ = nullptr;
};
