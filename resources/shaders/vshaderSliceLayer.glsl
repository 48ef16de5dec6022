#version 120
// The layer slab: positions already at the layer height, texture coordinates passed on.
attribute vec3 a_position;
attribute vec2 a_texcoord;
uniform mat4 modelView;
uniform mat4 projection;
varying vec2 v_texcoord;

void main()
{
    v_texcoord = a_texcoord;
    gl_Position = projection * modelView * vec4(a_position, 1.0);
}
