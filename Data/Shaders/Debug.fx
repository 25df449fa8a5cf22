// Debug.fx: debug lines in world units, one colour per batch. Its first technique is the
// one used; no technique is selected by name.
//
// Effect file format: see the top of Basic.fx and Data/README.md.

@vertex Line
uniform mat4 WorldViewProj;
layout(location = 0) in vec3 inPosition;
void main()
{
    gl_Position = WorldViewProj * vec4(inPosition, 1.0);
}

@fragment Line
uniform vec4 color;
out vec4 fragment;
void main()
{
    fragment = color;
}

@technique Lines
@pass P0 Line Line
