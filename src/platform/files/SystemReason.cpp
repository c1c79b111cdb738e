#include "platform/files/SystemReason.h"

#include <cerrno>
#include <cstring>

namespace Brellix {

std::string SystemReason(int error) {
    switch (error) {
        case ENOENT:
            return "no existe";
        case EACCES:
        case EPERM:
            return "permiso denegado";
        case ENOSPC:
            return "no queda espacio en el disco";
        case EDQUOT:
            return "se superó la cuota de disco";
        case EFBIG:
            return "el archivo es demasiado grande";
        case EROFS:
            return "el sistema de archivos es de solo lectura";
        case EISDIR:
            return "es una carpeta";
        case ENOTDIR:
            return "una parte de la ruta no es una carpeta";
        case EEXIST:
            return "ya existe";
        case ENAMETOOLONG:
            return "el nombre es demasiado largo";
        case ELOOP:
            return "demasiados enlaces simbólicos";
        case EIO:
            return "error de entrada o salida del disco";
        case EMFILE:
        case ENFILE:
            return "demasiados archivos abiertos";
        case EBUSY:
            return "el recurso está ocupado";
        case ENXIO:
            return "no hay quien lea o escriba al otro lado";
        default:
            return "error del sistema " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

}  // namespace Brellix
