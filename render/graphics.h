#pragma once

#include "core/object_id.h"
#include "core/space.h"
#include "core/resource.h"
#include "core/system.h"
#include "platform/gfx/gfx.h"
#include "platform/os/os.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Framework
{

class Sprite;

// The sprites of one Space from the lowest ZOrder to the highest; among equal depths the
// newest stands first, so it is drawn beneath the older ones. The links live in the
// sprites; the list does not own them.
struct SpriteList
{
    void Insert(Sprite* sprite);
    void PushBack(Sprite* sprite);
    void PushFront(Sprite* sprite);

    int32_t count = 0;
    Sprite* first = nullptr;
    Sprite* last = nullptr;
};

// The renderer, last of the systems: the device and everything on it, one frame of five
// scenes (Space 0 to 4) per engine frame, the pause and mute on focus or device loss, the
// full-screen switch and the two letterbox bars.
class Graphics : public System, public TextureLoader
{
public:
    Graphics();
    ~Graphics() override;

    void Update(float dt) override;
    std::string GetName() override { return "Graphics"; }
    void Initialize() override;

    void ToggleFullscreen();
    TextureHandle LoadTexture(const std::string& fileName) override;
    void ReleaseTexture(TextureHandle texture) override;
    void RemoveSprite(Sprite* sprite);
    void DrawSprite(Sprite* sprite, gfx::Effect* effect, float layerAlpha, float dt);
    void DrawParticles();
    void DrawDebugLines();
    void DrawConsoleText();
    // The list of a Space, or null for a Space outside 0 to 4.
    SpriteList* SpriteListOf(Space space);

    os::WindowPlacement savedPlacement;
    bool deviceLost = false;
    bool inactive = false;
    gfx::DisplayMode displayMode;
    gfx::Format adapterFormat = gfx::Format::Unknown;
    std::unique_ptr<gfx::Api> api;
    std::unique_ptr<gfx::Device> device;
    std::unique_ptr<gfx::VertexBuffer> quadBuffer;
    std::unique_ptr<gfx::VertexBuffer> screenQuadBuffer;
    gfx::Matrix projection;
    gfx::PresentParameters presentParameters;
    std::unique_ptr<gfx::Font> font;
    float debugFontColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    gfx::Texture* renderTargets[SpaceCount] = {};
    std::unique_ptr<gfx::Surface> heldBackBuffer;
    // One per particle pool, so no pool's fill waits on another pool's draw; the first is
    // made with the device, the others when their pools first appear.
    std::vector<std::unique_ptr<gfx::VertexBuffer>> particleBuffers;
    std::unique_ptr<gfx::Effect> basicEffect;
    std::unique_ptr<gfx::Effect> debugEffect;
    std::unique_ptr<gfx::Effect> lightEffect;
    SpriteList spriteLists[SpaceCount];
    ObjectId letterboxIds[2] = {NoObject, NoObject};
    bool startedFullscreen = false;
    std::set<std::string> unreadableImages;  // said on standard error already

private:
    void UpdateProjection();
    void SetRenderStates();
    void SetupPresentParameters();
    void CreateResources();
    bool CreateQuadBuffer();
    bool CreateScreenQuadBuffer();
    void ReleaseRenderTargets();
    void OnDeviceLost();
    void OnDeviceReset();
    bool CheckDevice();
    void ReleaseResources();
    // Posts and broadcasts the pause message, then broadcasts the matching mute message.
    void SendPause(bool paused);
    void ResetDeviceObjects();
};

extern Graphics* GRAPHICS;

}  // namespace Framework
