// The dispatch interface: ids to the control's properties and methods.
#include "plugin-control/kvspiwrp.h"

namespace quillon {

namespace {

bool toHandle(const QVariant& v, quintptr* out) {
    if (v.typeId() == QMetaType::VoidStar) {
        *out = reinterpret_cast<quintptr>(v.value<void*>());
        return true;
    }
    bool ok = false;
    const qulonglong n = v.toULongLong(&ok);
    *out = quintptr(n);
    return ok;
}

bool toInt(const QVariant& v, int32_t* out) {
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    *out = int32_t(n);
    return ok;
}

} // namespace

DispatchStatus KvSPIWrp::invoke(int dispId, DispatchKind kind, const QVariantList& args,
                                QVariant* result) {
    using D = KvSPIWrpDispId;
    QVariant dummy;
    QVariant& r = result ? *result : dummy;
    r = QVariant();
    const D id = D(dispId);

    // Properties: (getter, setter or none).
    const auto property = [&](auto get, auto put) -> DispatchStatus {
        if (kind == DispatchKind::Method)
            return DispatchStatus::NotSupported;
        if (kind == DispatchKind::PropertyGet) {
            if (!args.isEmpty())
                return DispatchStatus::BadParamCount;
            r = get();
            return DispatchStatus::Ok;
        }
        if constexpr (std::is_same_v<decltype(put), std::nullptr_t>) {
            return DispatchStatus::NotSupported;
        } else {
            if (args.size() != 1)
                return DispatchStatus::BadParamCount;
            return put(args[0]) ? DispatchStatus::Ok : DispatchStatus::TypeMismatch;
        }
    };
    const auto method = [&](int count, auto call) -> DispatchStatus {
        if (kind != DispatchKind::Method)
            return DispatchStatus::NotSupported;
        if (args.size() != count)
            return DispatchStatus::BadParamCount;
        return call() ? DispatchStatus::Ok : DispatchStatus::TypeMismatch;
    };
    const auto ints = [&](int from, int count, int32_t* out) {
        for (int i = 0; i < count; ++i)
            if (!toInt(args[from + i], &out[i]))
                return false;
        return true;
    };

    switch (id) {
    case D::AutoSelectSPI:
        return property([&] { return QVariant(autoSelect_); },
                        [&](const QVariant& v) { autoSelect_ = v.toBool(); return true; });
    case D::Error:
        return property([&] { return QVariant(int(error_)); },
                        [&](const QVariant& v) {
                            int32_t n;
                            if (!toInt(v, &n))
                                return false;
                            error_ = int16_t(n);
                            return true;
                        });
    case D::SPIPath:
        return property([&] { return QVariant(cur_.path); },
                        [&](const QVariant& v) { setSPIPath(v.toString()); return true; });
    case D::SPIAPIVersion:
        return property([&] { return QVariant(cur_.version); }, nullptr);
    case D::SPIInformation:
        return property([&] { return QVariant(cur_.info); }, nullptr);
    case D::SPIEnabled:
        return property([&] { return QVariant(cur_.enabled); },
                        [&](const QVariant& v) { setSPIEnabled(v.toBool()); return true; });
    case D::FileExtension:
        return property([&] { return QVariant(fileExtension()); }, nullptr);
    case D::FileDescription:
        return property([&] { return QVariant(fileDescription()); }, nullptr);
    case D::FileTypeIndex:
        return property([&] { return QVariant(int(typeIndex_)); },
                        [&](const QVariant& v) {
                            int32_t n;
                            if (!toInt(v, &n))
                                return false;
                            setFileTypeIndex(n < INT16_MIN || n > INT16_MAX ? int16_t(-1)
                                                                            : int16_t(n));
                            return true;
                        });
    case D::FileTypeCount:
        return property([&] { return QVariant(int(fileTypeCount())); }, nullptr);
    case D::PicturePath:
        return property([&] { return QVariant(picPath_); },
                        [&](const QVariant& v) { setPicturePath(v.toString()); return true; });
    case D::PictureWidth:
        return property([&] { return QVariant(pic_.width); }, nullptr);
    case D::PictureHeight:
        return property([&] { return QVariant(pic_.height); }, nullptr);
    case D::PictureXDensity:
        return property([&] { return QVariant(pic_.xDensity); }, nullptr);
    case D::PictureYDensity:
        return property([&] { return QVariant(pic_.yDensity); }, nullptr);
    case D::PictureColorDepth:
        return property([&] { return QVariant(pic_.depth); }, nullptr);
    case D::PictureInformation:
        return property([&] { return QVariant(picInfo_); }, nullptr);
    case D::SPIListCount:
        return property([&] { return QVariant(spiListCount()); }, nullptr);
    case D::PictureLeft:
        return property([&] { return QVariant(pic_.left); }, nullptr);
    case D::PictureTop:
        return property([&] { return QVariant(pic_.top); }, nullptr);
    case D::SPICapability:
        return property([&] { return QVariant(spiCapability()); }, nullptr);
    case D::RegisterSPI:
        return method(2, [&] {
            r = int(registerSPI(args[0].toString(), args[1].toBool()));
            return true;
        });
    case D::UnregisterSPI:
        return method(1, [&] { r = int(unregisterSPI(args[0].toString())); return true; });
    case D::ClearSPIList:
        return method(0, [&] { clearSPIList(); return true; });
    case D::LoadSPIList:
        return method(1, [&] { r = int(loadSPIList(args[0].toString())); return true; });
    case D::SaveSPIList:
        return method(1, [&] { r = int(saveSPIList(args[0].toString())); return true; });
    case D::GetSPI:
        return method(1, [&] { r = int(getSPI(args[0].toString())); return true; });
    case D::FindSupportingSPI:
        return method(1, [&] { r = findSupportingSPI(args[0].toString()); return true; });
    case D::GetPicture:
    case D::GetPreview:
        return method(4, [&] {
            quintptr dc;
            int32_t n[3];
            if (!toHandle(args[0], &dc) || !ints(1, 3, n))
                return false;
            r = int(id == D::GetPicture ? getPicture(dc, n[0], n[1], n[2])
                                        : getPreview(dc, n[0], n[1], n[2]));
            return true;
        });
    case D::GetPictureEx:
        return method(10, [&] {
            quintptr dc;
            int32_t n[9];
            if (!toHandle(args[0], &dc) || !ints(1, 9, n))
                return false;
            r = int(getPictureEx(dc, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8]));
            return true;
        });
    case D::ConfigurationDlg:
        return method(2, [&] {
            quintptr parent;
            int32_t fnc;
            if (!toHandle(args[0], &parent) || !toInt(args[1], &fnc))
                return false;
            r = int(configurationDlg(parent, fnc));
            return true;
        });
    case D::AboutBox:
        return method(0, [&] { aboutBox(); return true; });
    }
    return DispatchStatus::MemberNotFound;
}

} // namespace quillon
