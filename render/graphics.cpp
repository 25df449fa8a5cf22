/*
 * Owns the graphics device and draws each frame with it, space by space, from linked lists of
 * sprites ordered by ZOrder, with particles after the background's sprites and debug lines and
 * console text after the interface's. Initialize makes the API object, then the device, then
 * buffers, effects and render states; without a device, Update, ToggleFullscreen and LoadTexture
 * return at once. OnDeviceLost lets go of what is tied to the device and stops drawing until
 * ResetDeviceObjects, alone or through OnDeviceReset, restores it. The same object is the resource
 * manager's texture loader.
 */
#include "core/space.h"
#include "render/graphics.h"

#include "core/camera.h"
#include "core/data_file.h"
#include "core/diagnostics.h"
#include "core/engine.h"
#include "core/file_path.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "core/windows_system.h"
#include "gameplay/level_manager.h"
#include "menus/console.h"
#include "menus/menu_system.h"
#include "render/debug_draw.h"
#include "render/particle_system.h"
#include "render/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Framework
{

Graphics* GRAPHICS = nullptr;

namespace
{

constexpr uint32_t QuadFormat = gfx::kVertexPosition | gfx::kVertexTexture1;
// Five floats a vertex, x, y, z, u and v, at 4 bytes each; it must match QuadFormat and the rows
// in FillQuad.
constexpr uint32_t QuadStride = 20;
// Three floats a vertex, so one 24-byte DebugLine is exactly two vertices and the stored lines can
// be drawn without copying.
constexpr uint32_t LineStride = 12;
constexpr uint32_t ClearColor = 0x00000000;
constexpr float LetterboxAbove = 250.0f;
constexpr float LetterboxBelow = 255.0f;
constexpr int FontHeight = 16;
constexpr int FontWidth = 8;
constexpr int FontWeight = 600;

// The four corners of a quad as a strip: bottom left, top left, bottom right, top right,
// with v = 1 at the bottom.
void FillQuad(float* vertices, float half)
{
    const float quad[] = {-half, -half, 0.0f, 0.0f, 1.0f, -half, half, 0.0f, 0.0f, 0.0f,
                          half,  -half, 0.0f, 1.0f, 1.0f, half,  half, 0.0f, 1.0f, 0.0f};
    std::memcpy(vertices, quad, sizeof quad);
}

// Null when the buffer can't be created or locked. A half of 0.5 gives a quad of side 1, which
// DrawSprite scales to the sprite's size; a half of 1 spans -1 to 1.
std::unique_ptr<gfx::VertexBuffer> MakeQuadBuffer(gfx::Device& device, float half)
{
    auto buffer = device.CreateVertexBuffer(4 * QuadStride, QuadFormat);
    if (!buffer)
        return nullptr;
    void* vertices = buffer->Lock();
    if (!vertices)
        return nullptr;
    FillQuad(static_cast<float*>(vertices), half);
    buffer->Unlock();
    return buffer;
}

// The picture of every texture the data folders hold, in the order they were registered.
std::vector<std::string> ImagePaths()
{
    std::vector<std::pair<int32_t, std::string>> textures;
    for (const auto& [id, resource] : RESOURCE_MANAGER->resources)
        if (resource->type == ResourceTexture)
            textures.emplace_back(id, FilePath(FilePathImage, resource->name + ".png").fullPath);
    std::sort(textures.begin(), textures.end());
    std::vector<std::string> paths;
    for (auto& [id, path] : textures)
        paths.push_back(std::move(path));
    return paths;
}

// A colour component from 0 to 1 as a byte, rounded to the nearest.
uint32_t ColorByte(float component)
{
    // The two clamps keep the cast within a byte. In between, 0.5 gives 127.5 + 0.5 = 128.
    if (component >= 1.0f)
        return 255;
    if (component <= 0.0f)
        return 0;
    return static_cast<uint32_t>(component * 255.0f + 0.5f);
}

}  // namespace

// Keeps the list in ascending ZOrder by stopping at the first sprite whose ZOrder is not lower. A
// new 3 put into 1, 3, 5 lands before the old 3 and is therefore drawn before it. The sprite must
// not be in a list already, because its links are overwritten.
void SpriteList::Insert(Sprite* sprite)
{
    if (count == 0)
    {
        first = last = sprite;
        sprite->next = sprite->prev = nullptr;
        count = 1;
        return;
    }
    Sprite* place = first;
    while (place && place->ZOrder < sprite->ZOrder)
        place = place->next;
    if (!place)
        PushBack(sprite);
    else if (place == first)
        PushFront(sprite);
    else
    {
        sprite->prev = place->prev;
        sprite->next = place;
        place->prev->next = sprite;
        place->prev = sprite;
        ++count;
    }
}

// Doesn't look at ZOrder: a direct caller must know that the sprite belongs at the end, or the
// ascending order that Insert relies on is broken.
void SpriteList::PushBack(Sprite* sprite)
{
    ++count;
    if (!last)
    {
        first = last = sprite;
        sprite->next = sprite->prev = nullptr;
        return;
    }
    sprite->prev = last;
    sprite->next = nullptr;
    last->next = sprite;
    last = sprite;
}

// Like PushBack, it trusts the caller that the sprite belongs at this end.
void SpriteList::PushFront(Sprite* sprite)
{
    ++count;
    if (!first)
    {
        first = last = sprite;
        sprite->next = sprite->prev = nullptr;
        return;
    }
    sprite->next = first;
    sprite->prev = nullptr;
    first->prev = sprite;
    first = sprite;
}

// FACTORY must exist by now, since the Sprite creator is registered with it here.
Graphics::Graphics()
{
    GRAPHICS = this;
    ResourceManager::textureLoader = this;
    FACTORY->RegisterCreator("Sprite", new ComponentCreatorType<Sprite>(ComponentTypeSprite));
}

// Order matters: render targets are released through the device, so ReleaseResources runs while
// the device is still there, and the device goes before the API object that created it. The global
// pointers are cleared only if they still point here, so a newer instance keeps its registration.
Graphics::~Graphics()
{
    ReleaseResources();
    font.reset();
    device.reset();
    api.reset();
    if (GRAPHICS == this)
        GRAPHICS = nullptr;
    if (ResourceManager::textureLoader == this)
        ResourceManager::textureLoader = nullptr;
}

void Graphics::Initialize()
{
    // Must come before ConfigBlock below, which looks into this file.
    RESOURCE_MANAGER->AcquireResource("ConfigFile", ResourceConfig);
    Vec4 color;
    // Kept as red, green, blue, alpha, the order from which DrawConsoleText packs its colour.
    // Without the setting the colour keeps its earlier value.
    if (ReadVec4(RESOURCE_MANAGER->ConfigBlock("Graphics"), "DebugFontColor", color))
    {
        debugFontColor[0] = color.x;
        debugFontColor[1] = color.y;
        debugFontColor[2] = color.z;
        debugFontColor[3] = color.w;
    }

    UpdateProjection();

    api = gfx::Create();
    // SetupPresentParameters reads both api and displayMode, so these two are filled first.
    displayMode = api->GetAdapterDisplayMode();
    presentParameters = gfx::PresentParameters();
    SetupPresentParameters();
    presentParameters.backBufferCount = 1;
    presentParameters.deviceWindow = WINDOWS->window;
    presentParameters.presentImmediately = true;
    device = api->CreateDevice(WINDOWS->window, presentParameters);
    // Without a device nothing is drawn and no texture loads; the game still runs.
    if (device)
    {
        device->PrefetchImages(ImagePaths());
        // A window larger than the device can draw shrinks before anything takes its size.
        const gfx::DeviceLimits limits = device->GetLimits();
        if (WINDOWS->LimitToDevice(static_cast<float>(limits.MaxBackBufferWidth()),
                                   static_cast<float>(limits.MaxBackBufferHeight())))
            device->Reset(presentParameters);
        CreateResources();
        SetRenderStates();
        font = device->CreateFont({FontHeight, FontWidth, FontWeight, "Arial"});
    }

    const float viewHeight = CORE->mainCamera->viewHeight;
    // The bars sit just beyond the view's top and bottom: with a viewHeight of 720 they are placed
    // at 360 + 250 = 610 and -360 - 255 = -615.
    const float barY[2] = {viewHeight * 0.5f + LetterboxAbove, -(viewHeight * 0.5f) - LetterboxBelow};
    for (int bar = 0; bar < 2; ++bar)
    {
        // Made even when there is no device, since they are ordinary game objects. A bar that
        // can't be created is skipped and the other is still tried.
        GameObject* letterbox =
            FACTORY->CreateObject(RESOURCE_MANAGER->FindArchetype("Letterbox"), SpaceInterface, nullptr);
        if (!letterbox)
            continue;
        letterboxIds[bar] = letterbox->id;
        if (Transform* transform = letterbox->GetTransform())
            transform->y = barY[bar];
    }

    // ToggleFullscreen reads this to decide whether there is a window placement worth saving and
    // restoring.
    startedFullscreen = WINDOWS->fullscreen;
}

// Sets just the fields that depend on the window mode, so ToggleFullscreen can call it again
// before a Reset and keep the rest as Initialize left them.
void Graphics::SetupPresentParameters()
{
    const bool fullscreen = WINDOWS->fullscreen;
    adapterFormat = fullscreen ? gfx::Format::X8R8G8B8 : displayMode.format;
    // The first format the adapter accepts wins, so the order of the list is the order of
    // preference. If none is accepted, the earlier value stays.
    for (gfx::Format candidate : {gfx::Format::D24S8, gfx::Format::D24X8, gfx::Format::D16})
        if (api->CheckDepthStencilFormat(adapterFormat, candidate))
        {
            presentParameters.autoDepthStencilFormat = candidate;
            break;
        }
    presentParameters.windowed = !fullscreen;
    presentParameters.backBufferWidth = fullscreen ? displayMode.width : 0;
    presentParameters.backBufferHeight = fullscreen ? displayMode.height : 0;
    presentParameters.backBufferFormat = fullscreen ? gfx::Format::X8R8G8B8 : gfx::Format::Unknown;
    presentParameters.refreshRate = 0;
}

void Graphics::CreateResources()
{
    CreateQuadBuffer();
    // effects, files and shaderIds are walked with one index, so a new effect needs its entry at
    // the same place in each, and the loop's count raised.
    std::unique_ptr<gfx::Effect>* effects[] = {&basicEffect, &debugEffect, &lightEffect};
    const char* files[] = {"Basic.fx", "Debug.fx", "Light.fx"};
    int32_t shaderIds[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        shaderIds[i] = RESOURCE_MANAGER->AcquireResource(files[i], ResourceShader);
        auto* shader = static_cast<ShaderResource*>(RESOURCE_MANAGER->GetResource(shaderIds[i]));
        // The game runs on without the effect; whoever started it learns why.
        std::string errors;
        *effects[i] = shader ? device->CreateEffectFromFile(shader->path.fullPath, &errors) : nullptr;
        if (!shader)
        {
            const std::string path = FilePath(FilePathShader, files[i]).fullPath;
            // An empty problem means that the file itself is fine and just isn't among the
            // registered resources, so the message says that instead.
            const std::string problem = os::FileProblem(path);
            ReportFileProblem(path, problem.empty() ? "not in the shader folder's listing" : problem);
        }
        else if (!*effects[i])
            ReportFileProblem(shader->path.fullPath, errors);
    }
    // The shader resources were needed only for their paths; the effects are built by now.
    for (int32_t id : shaderIds)
        RESOURCE_MANAGER->ReleaseResource(id);
}

// The result speaks for the sprite quad alone. The screen quad or the particle buffer may still be
// null, and DrawParticles checks for that before it locks one.
bool Graphics::CreateQuadBuffer()
{
    quadBuffer = MakeQuadBuffer(*device, 0.5f);
    if (!quadBuffer)
        return false;
    CreateScreenQuadBuffer();
    particleBuffers.clear();
    particleBuffers.push_back(device->CreateVertexBuffer(ParticleBufferBytes, ParticleVertexFormat));
    return true;
}

bool Graphics::CreateScreenQuadBuffer()
{
    screenQuadBuffer = MakeQuadBuffer(*device, 1.0f);
    return screenQuadBuffer != nullptr;
}

// Runs at start-up and again whenever device objects are restored. The blend mixes by source
// alpha: a sprite pixel with alpha 0.25 counts a quarter, and what is already drawn there three
// quarters.
void Graphics::SetRenderStates()
{
    device->SetRenderState(gfx::RenderState::CullMode, gfx::kCullNone);
    device->SetRenderState(gfx::RenderState::Lighting, 0);
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(gfx::RenderState::SourceBlend, gfx::kBlendSourceAlpha);
    device->SetRenderState(gfx::RenderState::DestinationBlend, gfx::kBlendInverseSourceAlpha);
    // A focus return after a full-screen spell may reset without a loss before it: the
    // targets still held are kept, never made twice.
    const int width = static_cast<int>(WINDOWS->windowWidth);
    const int height = static_cast<int>(WINDOWS->windowHeight);
    for (gfx::Texture*& target : renderTargets)
        if (!target)
            target = device->CreateRenderTarget(width, height);
}

// Maps the world around the camera to the screen. With the camera at 0, 0, scale 1 and a 1280 by
// 720 window, left is -637, right 640, bottom -363 and top 360. A scale of 2 doubles these, so
// more of the world shows and everything looks smaller. The depth range of -1 to 1 takes in the z
// of 0 that quads and debug lines use.
void Graphics::UpdateProjection()
{
    const Camera& camera = *CORE->mainCamera;
    const float x = camera.transform->x;
    const float y = camera.transform->y;
    const float s = camera.transform->scale;
    const float halfWidth = camera.windowWidth / 2;
    const float halfHeight = camera.windowHeight / 2;
    projection = gfx::MatrixOrthoOffCenterLH(x - (halfWidth - 3) * s, x + halfWidth * s, y - (halfHeight + 3) * s,
                                             y + halfHeight * s, -1.0f, 1.0f);
}

// One frame: first a change of focus, then a lost device, then drawing, then Present. Sprites also
// animate here, as they are drawn, so their animation stands still while the device is lost.
void Graphics::Update(float dt)
{
    if (!device)
        return;

    // Losing focus is handled like losing the device. The inactive flag makes this run once, not
    // on each frame in the background.
    if (os::ActiveWindow() != WINDOWS->window && !inactive)
    {
        inactive = true;
        SendPause(true);
        OnDeviceLost();
    }
    else if (!WINDOWS->fullscreen && inactive && os::ActiveWindow() == WINDOWS->window)
    {
        // A windowed game restores its objects here without a device Reset. In full screen,
        // CheckDevice does the restoring, once the device reports that it can be reset.
        inactive = false;
        OnDeviceReset();
    }

    if (deviceLost)
    {
        // Even when this call restores the device, the frame is given up; drawing starts again
        // with the next Update.
        CheckDevice();
        return;
    }

    // The old handle is dropped first because a plain assignment would fetch the new one while the
    // old was still held.
    heldBackBuffer.reset();
    heldBackBuffer = device->GetBackBuffer();
    // Cleared once, before the loop, so that each space is drawn over the ones before it.
    device->Clear(ClearColor);

    bool cutShort = false;
    for (Space space = SpaceBackground; space < SpaceCount; ++space)
    {
        // A space whose scene can't begin is left out of this frame. If that is the interface, the
        // queued debug lines stay for the next one.
        if (!device->BeginScene())
            continue;
        UpdateProjection();
        const float layerAlpha = LEVEL_MANAGER ? LEVEL_MANAGER->layers[space].alpha : 1.0f;
        // A game ending meanwhile leaves the rest of a long list undrawn.
        for (Sprite* sprite = spriteLists[space].first; sprite && !cutShort; sprite = sprite->next)
        {
            cutShort = CORE->Ending();
            if (!cutShort)
                DrawSprite(sprite, basicEffect.get(), layerAlpha, dt);
        }
        // Particles follow the background's sprites and so lie beneath the sprites of all later
        // spaces.
        if (space == SpaceBackground)
            DrawParticles();
        if (space == SpaceInterface)
            DrawDebugLines();
        device->EndScene();
    }

    // A frame cut short is not shown.
    if (cutShort)
        return;
    if (device->Present() == gfx::Result::DeviceLost)
        OnDeviceLost();
}

// The board owns the posted pause message; the mute message lives only for its broadcast.
void Graphics::SendPause(bool paused)
{
    auto* pause = new MessageSetGamePaused(paused);
    pause->Post();
    CORE->BroadcastMessage(pause);
    MessageMuteAudio mute(paused);
    CORE->BroadcastMessage(&mute);
}

// Also called on lost focus and before a full-screen switch, with nothing really lost: whatever
// must not outlive a Reset is let go here. It may run twice in a row, as released targets are null
// and skipped.
void Graphics::OnDeviceLost()
{
    deviceLost = true;
    if (font)
        font->OnLostDevice();
    for (gfx::Effect* effect : {basicEffect.get(), debugEffect.get(), lightEffect.get()})
        if (effect)
            effect->OnLostDevice();
    ReleaseRenderTargets();
    SendPause(true);
}

// Needs a device if any target is held. Nulling each pointer is what tells SetRenderStates to make
// that target again.
void Graphics::ReleaseRenderTargets()
{
    for (gfx::Texture*& target : renderTargets)
    {
        if (target)
            device->ReleaseTexture(target);
        target = nullptr;
    }
    heldBackBuffer.reset();
}

// The counterpart of OnDeviceLost, without any pause messages, so that ToggleFullscreen can send
// its own.
void Graphics::ResetDeviceObjects()
{
    if (font)
        font->OnResetDevice();
    for (gfx::Effect* effect : {basicEffect.get(), debugEffect.get(), lightEffect.get()})
        if (effect)
            effect->OnResetDevice();
    // A reset device has forgotten its render states, and this call also remakes the targets that
    // OnDeviceLost released.
    SetRenderStates();
    deviceLost = false;
}

void Graphics::OnDeviceReset()
{
    ResetDeviceObjects();
    // With the pause menu open the game stays paused, but the sound comes back either way.
    if (!MENUS || !MENUS->pauseMenuOpen)
    {
        auto* unpause = new MessageSetGamePaused(false);
        unpause->Post();
        CORE->BroadcastMessage(unpause);
    }
    MessageMuteAudio unmute(false);
    CORE->BroadcastMessage(&unmute);
}

bool Graphics::CheckDevice()
{
    switch (device->TestCooperativeLevel())
    {
    case gfx::Result::DeviceLost:
        // The device can't be reset yet; the short sleep keeps the waiting loop from taking a
        // whole processor core.
        os::Sleep(1);
        return false;
    case gfx::Result::DeviceNotReset:
        // A failed Reset is final: the player is told and the window is destroyed.
        if (device->Reset(presentParameters) != gfx::Result::Ok)
        {
            os::MessageBox(WINDOWS->window, "Reset() failed!", "CheckDevice()");
            os::Sleep(500);
            os::DestroyWindow(WINDOWS->window);
            return false;
        }
        OnDeviceReset();
        return true;
    // deviceLost is left as it is, so a windowed game that lost focus with a healthy device stays
    // undrawn until Update sees the focus return.
    default:
        return true;
    }
}

// The window changes first, because SetupPresentParameters reads its new mode. Then device objects
// are let go, the device is reset and the objects are restored; a Reset before the release would
// find them still held.
void Graphics::ToggleFullscreen()
{
    if (!device)
        return;
    os::Window* window = WINDOWS->window;
    // The placement is kept only for a window that started windowed.
    os::WindowPlacement* placement = startedFullscreen ? nullptr : &savedPlacement;
    if (WINDOWS->fullscreen)
        WINDOWS->LeaveFullscreen(placement);
    else
        WINDOWS->EnterFullscreen(placement);
    WINDOWS->SetWindowSize(0.0f, 0.0f);

    SetupPresentParameters();
    // Nothing is lost here: this releases the render targets and the back buffer ahead of the
    // Reset.
    OnDeviceLost();
    if (device->Reset(presentParameters) != gfx::Result::Ok)
    {
        os::MessageBox(window, "Reset() failed! Fullscreen Toggle", "CheckDevice()");
        os::Sleep(1);
        os::DestroyWindow(window);
        return;
    }
    ResetDeviceObjects();
    // Whatever the pause menu shows, a switch ends unpaused.
    SendPause(false);
    if (!WINDOWS->fullscreen)
        os::ShowWindow(window, os::ShowCommand::Normal);
    if (!os::IsWindowVisible(window))
        os::ShowWindow(window, os::ShowCommand::Maximized);
}

// The font is not included; the destructor drops it separately. Without a device no render target
// was ever made, so there is none to release.
void Graphics::ReleaseResources()
{
    basicEffect.reset();
    debugEffect.reset();
    lightEffect.reset();
    quadBuffer.reset();
    screenQuadBuffer.reset();
    particleBuffers.clear();
    if (device)
        ReleaseRenderTargets();
}

// Null for a value that isn't a space, which RemoveSprite relies on when it passes -1 for a sprite
// without an owner.
SpriteList* Graphics::SpriteListOf(Space space) { return IsSpace(space) ? &spriteLists[space] : nullptr; }

// The list is found through the owner's current space, so a sprite must be removed before its
// owner moves to another space; afterwards the wrong list's count and ends would be changed.
void Graphics::RemoveSprite(Sprite* sprite)
{
    SpriteList* list = SpriteListOf(sprite->GetOwner() ? sprite->GetOwner()->space : -1);
    // A sprite with no links is in the list only as its one member; one never inserted, or
    // removed already (its links are cleared), is left alone.
    if (!list || (!sprite->next && !sprite->prev && list->first != sprite))
        return;
    --list->count;
    if (!sprite->next && !sprite->prev)
        list->first = list->last = nullptr;
    else if (!sprite->next)
    {
        list->last = sprite->prev;
        list->last->next = nullptr;
    }
    else if (!sprite->prev)
    {
        list->first = sprite->next;
        list->first->prev = nullptr;
    }
    else
    {
        sprite->prev->next = sprite->next;
        sprite->next->prev = sprite->prev;
    }
    sprite->next = sprite->prev = nullptr;
}

void Graphics::DrawSprite(Sprite* sprite, gfx::Effect* effect, float layerAlpha, float dt)
{
    // Runs before the checks below, so an animation keeps time even for a sprite that can't be
    // drawn.
    sprite->Animate(dt);
    const Transform* transform = sprite->transform;
    // A sprite whose object has no Transform has no place to be drawn.
    if (!effect || !transform)
        return;
    const gfx::Matrix rotation = gfx::MatrixRotationZ(transform->rotation);
    effect->SetTechnique("Technique0");
    device->SetStreamSource(quadBuffer.get(), 0, QuadStride);
    device->SetVertexFormat(QuadFormat);

    auto* resource = static_cast<TextureResource*>(RESOURCE_MANAGER->GetResource(sprite->textureId));
    gfx::Texture* texture = resource ? static_cast<gfx::Texture*>(resource->texture) : nullptr;

    // Gives the number of passes to draw. The parameters are set between this and the first
    // BeginPass, so each pass sees them all.
    const uint32_t passes = effect->Begin(0);
    const SpriteAnimation& animation = sprite->animations[sprite->currentAnimation];
    effect->SetMatrix("Rotation", rotation);
    // The quad has side 1, so these are the final world sizes: a 64 by 32 sprite at scale 2 is
    // drawn 128 by 64.
    effect->SetVector("Scale",
                      {sprite->spriteSize.x * transform->scale, sprite->spriteSize.y * transform->scale, 0, 0});
    effect->SetVector("WorldPosition", {transform->x, transform->y, 0, 0});
    effect->SetMatrix("Projection", projection);
    effect->SetTexture("texture0", texture);
    // The layer's fade multiplies the sprite's own alpha: 0.8 in a layer at 0.5 is drawn at 0.4.
    effect->SetVector("color", {sprite->color.x, sprite->color.y, sprite->color.z, sprite->color.w * layerAlpha});
    // The cast cuts the fraction off: a currentFrame of 2.9 still shows frame 2.
    effect->SetInt("CurrentFrame", static_cast<int32_t>(animation.currentFrame));
    effect->SetInt("Flip", sprite->flip);
    effect->SetInt("Spacing", sprite->spacing);
    effect->SetVector("AtlasSize", {sprite->atlasSize.x, sprite->atlasSize.y, 0, 0});
    effect->SetVector("AtlasPositionAndSize", {animation.atlasPosition.x, animation.atlasPosition.y,
                                               animation.frameSize.x, animation.frameSize.y});
    effect->SetFloat("Scroll", 0.0f);
    for (uint32_t pass = 0; pass < passes; ++pass)
    {
        effect->BeginPass(pass);
        // Four strip vertices make two triangles.
        device->DrawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
        effect->EndPass();
    }
    effect->End();
}

// Null without a device or when the image can't be read. DrawSprite passes a null texture on to
// the effect, while DrawParticles leaves such a pool out.
TextureHandle Graphics::LoadTexture(const std::string& fileName)
{
    if (!device)
        return nullptr;
    const std::string path = FilePath(FilePathImage, fileName).fullPath;
    std::string errors;
    gfx::Texture* texture = device->CreateTextureFromFile(path, &errors);
    // A failed image is tried again on its next first acquisition; it is said only once.
    if (!texture && unreadableImages.insert(path).second)
        ReportFileProblem(path, errors);
    return texture;
}

void Graphics::ReleaseTexture(TextureHandle texture)
{
    if (device)
        device->ReleaseTexture(static_cast<gfx::Texture*>(texture));
}

void Graphics::DrawDebugLines()
{
    DebugLineStore& store = DebugLines();
    // Lines queued since the last colour change belong to no batch yet. They are closed into one
    // here, as DebugSetColor does, or they would be dropped unseen below.
    if (store.openCount > 0)
    {
        store.batches.push_back(
            {store.currentColor.x, store.currentColor.y, store.currentColor.z, store.currentColor.w, store.openCount});
        store.openCount = 0;
    }
    // Comes before the early return, so the console shows in a frame without debug lines.
    DrawConsoleText();
    if (store.lines.empty() && store.batches.empty())
        return;

    device->SetVertexFormat(gfx::kVertexPosition);
    size_t line = 0;
    for (const DebugLineBatch& batch : store.batches)
    {
        // Guarded so a batch can never reach past the stored lines.
        const size_t count = std::min(static_cast<size_t>(std::max(batch.count, 0)), store.lines.size() - line);
        if (debugEffect)
        {
            debugEffect->SetMatrix("WorldViewProj", projection);
            debugEffect->SetVector("color", {batch.r, batch.g, batch.b, batch.a});
            const uint32_t passes = debugEffect->Begin(0);
            for (uint32_t pass = 0; pass < passes; ++pass)
            {
                debugEffect->BeginPass(pass);
                device->DrawPrimitiveUP(gfx::Primitive::LineList, static_cast<uint32_t>(count), &store.lines[line],
                                        LineStride);
                debugEffect->EndPass();
            }
            debugEffect->End();
        }
        // Advances even when there is no effect to draw with, to stay in step with the batches.
        line += count;
    }
    // Emptied whether or not the lines were drawn, so they can't pile up when the effect is
    // missing. The pen and the colour stay.
    store.batches.clear();
    store.lines.clear();
    store.openCount = 0;
}

void Graphics::DrawConsoleText()
{
    if (!font || !CONSOLE || !CONSOLE->open)
        return;
    const int x = CONSOLE->onLeft ? 10 : 720;
    // Alpha goes in the top byte, then red, green and blue: an opaque 1, 0.5, 0 becomes
    // 0xFFFF8000.
    const uint32_t color = ColorByte(debugFontColor[3]) << 24 | ColorByte(debugFontColor[0]) << 16 |
                           ColorByte(debugFontColor[1]) << 8 | ColorByte(debugFontColor[2]);
    font->DrawText(CONSOLE->input, x, 300, color);
    // The rate is whole frames a second, truncated; a rate beyond any count shows as 0.
    const float fps = CONSOLE->fps;
    const int wholeFps = std::isfinite(fps) && std::fabs(fps) < 1e9f ? static_cast<int>(fps) : 0;
    font->DrawText(std::to_string(wholeFps) + " FPS", x, 450, color);
    for (int i = 0; i < Console::lineCount; ++i)
        if (CONSOLE->lines[i].number > 0)
            font->DrawText(CONSOLE->lines[i].text, x, 250 - 20 * i, color);
}

// Each pool with a picture gets a vertex buffer of its own for the frame. The buffers are kept and
// reused, and their number grows to the most pools drawn in one frame.
void Graphics::DrawParticles()
{
    if (!PARTICLES || PARTICLES->pools.empty() || !basicEffect)
        return;
    basicEffect->SetTechnique("Technique2");
    device->SetVertexFormat(ParticleVertexFormat);
    size_t bufferIndex = 0;
    for (const auto& [textureId, pool] : PARTICLES->pools)
    {
        auto* resource = static_cast<TextureResource*>(RESOURCE_MANAGER->GetResource(textureId));
        gfx::Texture* texture = resource ? static_cast<gfx::Texture*>(resource->texture) : nullptr;
        // A pool without a picture would show as plain squares: it is left out.
        if (!texture)
            continue;
        if (bufferIndex == particleBuffers.size())
            particleBuffers.push_back(device->CreateVertexBuffer(ParticleBufferBytes, ParticleVertexFormat));
        gfx::VertexBuffer* buffer = particleBuffers[bufferIndex++].get();
        void* vertices = buffer ? buffer->Lock() : nullptr;
        // Gives up the remaining pools for this frame. No effect pass is open at this point, so
        // there is nothing to close.
        if (!vertices)
            return;
        // The projection is applied on this side: it goes into the filling of the vertices, and no
        // matrix is set on the effect here.
        const uint32_t vertexCount = FillParticleVertices(pool, projection, static_cast<ParticleVertex*>(vertices));
        buffer->Unlock();
        device->SetStreamSource(buffer, 0, sizeof(ParticleVertex));
        const uint32_t passes = basicEffect->Begin(0);
        basicEffect->SetTexture("texture0", texture);
        for (uint32_t pass = 0; pass < passes; ++pass)
        {
            basicEffect->BeginPass(pass);
            // Three vertices to a triangle, so 12 vertices draw 4 triangles.
            device->DrawPrimitive(gfx::Primitive::TriangleList, 0, vertexCount / 3);
            basicEffect->EndPass();
        }
        basicEffect->End();
    }
}

}  // namespace Framework
