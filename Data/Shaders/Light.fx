// Light.fx: a round light over a texture, brightest at LightPosition and gone at
// LightRadius (world units). Compiled with the others and kept through device resets;
// no pass of the renderer draws with it.
//
// Effect file format: see the top of Basic.fx and Data/README.md.

@sampler texture0 linear clamp

@vertex Lit
uniform mat4 Rotation;
uniform vec4 Scale;
uniform vec4 WorldPosition;
uniform mat4 Projection;
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec2 inTexCoord;
out vec2 texCoord;
out vec2 worldPoint;
void main()
{
    vec4 world = Rotation * vec4(inPosition.xy * Scale.xy, 0.0, 1.0) + vec4(WorldPosition.xy, 0.0, 0.0);
    gl_Position = Projection * world;
    worldPoint = world.xy;
    texCoord = inTexCoord;
}

@fragment Lit
uniform sampler2D texture0;
uniform vec4 color;
uniform vec4 LightPosition;
uniform vec4 LightColor;
uniform float LightRadius;
in vec2 texCoord;
in vec2 worldPoint;
out vec4 fragment;
void main()
{
    float reach = LightRadius > 0.0 ? clamp(1.0 - distance(worldPoint, LightPosition.xy) / LightRadius, 0.0, 1.0) : 0.0;
    vec4 base = texture(texture0, texCoord) * color;
    fragment = vec4(base.rgb * (1.0 + LightColor.rgb * reach), base.a);
}

@technique Light
@pass P0 Lit Lit
