// Basic.fx: sprites ("Technique0") and particles ("Technique2").
//
// Effect file format (plain text, GLSL 3.30 core inside; see Data/README.md):
//   A line starting with '@' is a directive; every other line belongs to the code section
//   opened by the directive above it. Outside code sections only blank lines and lines
//   starting with "//" may stand.
//   @common                           GLSL placed before every program of the file
//   @vertex <name>, @fragment <name>  a program, GLSL up to the next directive
//   @technique <name>                 a technique; the first one is current at start
//   @pass <name> <vertex> <fragment>  a pass of the technique above
//   @sampler <uniform> <point|linear|mipmap> <clamp|wrap>   how a texture is read
//   Parameters are the uniforms, set by name. Vertex inputs: location 0 position (vec3),
//   1 diffuse colour (vec4), 2 texture coordinate (vec2). Matrices arrive row by row, so
//   "M * v" is the row-vector product v x M. A null texture reads as opaque white.

@sampler texture0 mipmap clamp

// Sprites: the unit quad (corners at +-0.5, v = 1 at the bottom), scaled, turned about its
// centre, moved to its world position and projected. Frame k of an animation is the frame
// rectangle moved right by k times (frame width + Spacing); Flip bit 0 mirrors it
// left-right, bit 1 top-bottom; Scroll moves the picture across its frame, in frame widths,
// wrapping within the frame. Filtering stays inside the frame rectangle.
@vertex Sprite
uniform mat4 Rotation;
uniform vec4 Scale;
uniform vec4 WorldPosition;
uniform mat4 Projection;
uniform int CurrentFrame;
uniform int Flip;
uniform int Spacing;
uniform vec4 AtlasPositionAndSize;
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec2 inTexCoord;
out vec2 frameCoord;
flat out vec4 frame;        // the frame rectangle in texels: origin, size
void main()
{
    vec4 scaled = vec4(inPosition.xy * Scale.xy, 0.0, 1.0);
    vec4 world = Rotation * scaled + vec4(WorldPosition.xy, 0.0, 0.0);
    gl_Position = Projection * world;

    vec2 coord = inTexCoord;
    if ((Flip & 1) != 0)
        coord.x = 1.0 - coord.x;
    if ((Flip & 2) != 0)
        coord.y = 1.0 - coord.y;
    frameCoord = coord;
    vec2 size = AtlasPositionAndSize.zw;
    frame = vec4(AtlasPositionAndSize.xy + vec2(float(CurrentFrame) * (size.x + float(Spacing)), 0.0), size);
}

@fragment Sprite
uniform sampler2D texture0;
uniform vec4 color;
uniform float Scroll;
uniform vec4 AtlasSize;
in vec2 frameCoord;
flat in vec4 frame;
out vec4 fragment;
void main()
{
    // The texture is read here only: a vertex program that read it too would be compiled
    // again by a software rasterizer for every kind of texture size.
    vec2 atlas = AtlasSize.xy;
    if (atlas.x <= 0.0 || atlas.y <= 0.0)
        atlas = vec2(textureSize(texture0, 0));
    vec2 texelToCoord = 1.0 / atlas;
    vec2 coord = frameCoord;
    if (Scroll != 0.0)
        coord.x = fract(coord.x + Scroll);
    // Filtering never reaches past the frame's outer texel centres into its neighbours.
    vec2 texel = min(max(frame.xy + coord * frame.zw, frame.xy + 0.5), frame.xy + frame.zw - 0.5);
    vec2 uv = texel * texelToCoord;
    // A sprite shrunk by less than 1.4 %, or not at all, reads its full-size level alone. The
    // view's 3-pixel margin makes a texel a hair less than a pixel tall, which would mix in a
    // share of the next level of 2 % at most: no visible change, but a second read of every
    // pixel for a software rasterizer.
    vec2 size = vec2(textureSize(texture0, 0));
    vec2 alongX = dFdx(uv) * size;
    vec2 alongY = dFdy(uv) * size;
    float texelsPerPixelSquared = max(dot(alongX, alongX), dot(alongY, alongY));
    fragment = texture(texture0, uv, texelsPerPixelSquared < 1.028 ? -1.0 : 0.0) * color;
}

// Particles: already projected on the processor, coloured per vertex.
@vertex Particle
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inDiffuse;
layout(location = 2) in vec2 inTexCoord;
out vec4 diffuse;
out vec2 texCoord;
void main()
{
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
    diffuse = inDiffuse;
    texCoord = inTexCoord;
}

@fragment Particle
uniform sampler2D texture0;
in vec4 diffuse;
in vec2 texCoord;
out vec4 fragment;
void main()
{
    fragment = texture(texture0, texCoord) * diffuse;
}

@technique Technique0
@pass P0 Sprite Sprite

@technique Technique2
@pass P0 Particle Particle
