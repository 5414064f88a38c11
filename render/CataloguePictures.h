#pragma once
// The preview pictures of the effect and transition catalogues, built into
// the program and found by resource type and id: "VIDEOEFFECTJPG" 179 + effect
// identifier, "VIDEOPASSJPG" 1018 + transition identifier. Every row has one,
// hidden rows included. They are JPEG pictures of 95 x 75 pixels.
#include <QByteArray>
#include <QImage>

#include <string>

// The JPEG bytes of the picture; empty when there is none for (type, id).
QByteArray CataloguePictureData(const std::string& type, int id);
// The decoded picture; a null image when there is none.
QImage CataloguePicture(const std::string& type, int id);
// The pictures of an effect and of a transition by identifier.
QImage VideoEffectPicture(int effectId);
QImage VideoPassPicture(int transitionId);
