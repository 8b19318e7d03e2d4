/*
 * Turns an errno value into a fixed Russian phrase through one switch, without asking the C
 * library, so the text does not depend on the locale. The value comes as an argument and errno
 * itself is not read here: a caller saves it before another call can overwrite it.
 */
#include "Common.SystemError.h"

#include <cerrno>

namespace common {

std::string SystemErrorText(int Error) {
  switch (Error) {
    case EPERM: return "операция не разрешена";
    case ENOENT: return "нет такого файла или папки";
    case EIO: return "ошибка ввода-вывода";
    case ENXIO: return "нет такого устройства или адреса";
    case E2BIG: return "список аргументов слишком длинный";
    case EBADF: return "неверный дескриптор файла";
    // On Linux EWOULDBLOCK has this same value, so it gets this text; a case of its own would be a
    // duplicate label.
    case EAGAIN: return "ресурс временно недоступен";
    case ENOMEM: return "недостаточно памяти";
    case EACCES: return "отказано в доступе";
    case EFAULT: return "неверный адрес";
    case EBUSY: return "устройство или ресурс занято";
    case EEXIST: return "файл уже существует";
    case EXDEV: return "ссылка между разными устройствами";
    case ENODEV: return "нет такого устройства";
    case ENOTDIR: return "это не папка";
    case EISDIR: return "это папка";
    case EINVAL: return "недопустимый аргумент";
    case ENFILE: return "в системе открыто слишком много файлов";
    case EMFILE: return "слишком много открытых файлов";
    case ETXTBSY: return "файл занят";
    case EFBIG: return "файл слишком велик";
    case ENOSPC: return "на устройстве не осталось места";
    case ESPIPE: return "недопустимое смещение";
    case EROFS: return "файловая система доступна только для чтения";
    case EMLINK: return "слишком много ссылок";
    case EPIPE: return "канал разорван";
    case ENAMETOOLONG: return "слишком длинное имя файла";
    case ENOTEMPTY: return "папка не пуста";
    case ELOOP: return "слишком много уровней символьных ссылок";
    case EDQUOT: return "превышена дисковая квота";
    case ESTALE: return "устаревший дескриптор файла";
    case ETIMEDOUT: return "время ожидания истекло";
    case EINTR: return "операция прервана";
    case EOVERFLOW: return "значение слишком велико";
    // Linux gives EOPNOTSUPP the same number, so this case serves both names.
    case ENOTSUP: return "операция не поддерживается";
    // The number stays in the text so that the cause can still be looked up: 9999 gives "системная
    // ошибка 9999". Zero ends here too.
    default: return "системная ошибка " + std::to_string(Error);
  }
}

}  // namespace common
