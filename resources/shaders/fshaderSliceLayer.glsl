#version 120
// An image layer shows its exposed pixels in the layer colour (full white nearly opaque, the
// antialiased rim fainter) and leaves the black ones out; a polygon layer is the plain colour.
uniform sampler2D texture;
uniform bool isImage;
uniform vec4 color;
varying vec2 v_texcoord;

void main()
{
    if (!isImage) {
        gl_FragColor = color;
        return;
    }
    float red = texture2D(texture, v_texcoord).r;
    if (red < 0.1)
        discard;
    gl_FragColor = vec4(color.rgb, red == 1.0 ? 0.95 : red * 0.8);
}
