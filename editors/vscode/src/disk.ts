// The folders and files that the header claims look at, on the local disk. Only a regular
// file is opened, and without waiting: a FIFO or a device named config.cpp in a stranger's
// folder must not hold the editor up. No vscode here, so that the tests run it under node.
import * as fs from "fs";
import { FolderReader } from "./claim";

// toFsPath turns the "/"-separated path of a document's URI into the system's own.
export function diskReader(toFsPath: (path: string) => string): FolderReader {
  return {
    async list(folder) {
      try {
        return await fs.promises.readdir(toFsPath(folder));
      } catch {
        return undefined;
      }
    },
    async readHead(file, bytes) {
      let handle: fs.promises.FileHandle | undefined;
      try {
        const name = toFsPath(file);
        if (!(await fs.promises.stat(name)).isFile()) return undefined;
        // (O_NONBLOCK is not there on Windows, where no such file blocks an open)
        handle = await fs.promises.open(name, fs.constants.O_RDONLY | (fs.constants.O_NONBLOCK ?? 0));
        if (!(await handle.stat()).isFile()) return undefined;
        const buffer = Buffer.alloc(bytes);
        const { bytesRead } = await handle.read(buffer, 0, bytes, 0);
        return buffer.toString("latin1", 0, bytesRead);
      } catch {
        return undefined;
      } finally {
        await handle?.close();
      }
    },
  };
}
