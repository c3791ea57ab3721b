#pragma once
// The state of a TXFTP component, which is also the operation it is running.

enum TXFTPOperation {
    fopDisconnected,
    fopConnecting,
    fopWaitingNextConnectTry,
    fopReady,
    fopSize,
    fopDownloadingFile,
    fopDownloadingStream,
    fopUploadingFile,    // no operation uses it
    fopUploadingStream,  // no operation uses it
    fopDeleteFile,       // no operation uses it
    fopChangeDir,
};
