/*
 * Holds the compiled channel instantiations; each extern template line in the header needs its
 * match here to link.
 */
#include "TemplateChannel.h"

template class TemplateChannel<TemplateSampler<TemplateLinearInterpolator<QVector3D, QVector3D>>>;
template class TemplateChannel<TemplateSampler<TemplateSphericalLinearInterpolator<QQuaternion, QQuaternion>>>;
template class TemplateChannel<TemplateSampler<TemplateLinearInterpolator<float, float>>>;
