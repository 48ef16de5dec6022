#version 120
// Lit models of the layer viewer. The eye-space position is also the clip vertex, so the clip
// group's planes (given in eye coordinates) cut the models at the layer height.
attribute vec3 a_position;
attribute vec3 a_normal;
uniform mat4 modelView;
uniform mat4 projection;
varying vec3 v_eyePosition;
varying vec3 v_normal;

void main()
{
    vec4 eyePosition = modelView * vec4(a_position, 1.0);
    gl_ClipVertex = eyePosition;
    v_eyePosition = eyePosition.xyz;
    v_normal = mat3(modelView) * a_normal;
    gl_Position = projection * eyePosition;
}
